#include "courses/widgetcalendarcourseitem.h"
#include "ui_widgetcalendarcourseitem.h"

#include "chat/StoredPicture.h"
#include "core/Clock.h"
#include "core/ForOneLogin.h"
#include "core/LoginState.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/RowKeeper.h"
#include "courses/ClockWindow.h"
#include "courses/DialogClock.h"
#include "home/DialogHomePage.h"

namespace {

const QString kClockStyle = QStringLiteral(
    "QPushButton{border-radius:20px;font:12px \"黑体\";font-weight:400;color:white;background:%1;}");
const QString kClockBlue = QStringLiteral("rgb(45,157,255)");
const QString kClockGrey = QStringLiteral("rgb(102,102,102)");

// The badge picture of a course's progress; empty for a value without one.
QString badgeOf(int progress)
{
    switch (progress) {
    case CourseNotStarted: return QStringLiteral(":/res/home_page/classNotStarted.png");
    case CourseInProgress: return QStringLiteral(":/res/home_page/progressing.png");
    case CourseEnded: return QStringLiteral(":/res/home_page/classHasEnded.png");
    case CourseExpired: return QStringLiteral(":/res/home_page/classExpired.png");
    default: return QString();
    }
}

QString badgeStyle(const QString &picture)
{
    return QStringLiteral("QWidget\n{\nborder-image:url(") + picture + QStringLiteral(");\nbackground:transparent ;\n}");
}

} // namespace

widgetcalendarcourseitem::widgetcalendarcourseitem(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::widgetcalendarcourseitem>()), m_keeper(new RowKeeper(this)),
      m_cover(new StoredPicture(this)),
      m_entry([this](bool isShown) { emit signal_SubMark(isShown); }, m_keeper)
{
    ui->setupUi(this);
    applyStyle();
    connect(m_cover, &StoredPicture::signal_picture, this, [this](QPixmap picture) { slot_GetCoverImg(picture, nullptr); });
    if (g_pHomePage)
        connect(this, &widgetcalendarcourseitem::signal_enter_course_answer_chat, g_pHomePage,
                &DialogHomePage::slot_update_couse_list);
}

widgetcalendarcourseitem::~widgetcalendarcourseitem() = default;

void widgetcalendarcourseitem::applyStyle()
{
    ui->wgtInProgress->setStyleSheet(badgeStyle(QStringLiteral(":/res/home_page/progressing.png")));
    ui->labelCourseName->setStyleSheet(QStringLiteral("font:16px \"黑体\";font-weight:400;color:rgb(69,69,69);"));
    const QString grey = QStringLiteral("font:14px \"黑体\";color:rgb(102,102,102);");
    ui->labelTeacherName->setStyleSheet(grey);
    ui->labelValidDate->setStyleSheet(grey);
    ui->pushButtonEnterClassroom->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background:rgb(45,157,255);border-radius:4px;}"
        "QPushButton:disabled{background:rgb(155,155,155);}"));
    ui->pushButtonEnterQuestion->setStyleSheet(QStringLiteral(
        "QPushButton{font:10pt \"黑体\";color:white;background:rgb(255,188,17);border-radius:4px;}"));
    ui->pushButtonClock->setStyleSheet(kClockStyle.arg(kClockBlue));
}

void widgetcalendarcourseitem::setCourse(const CourseRecord &record)
{
    m_course = record;
    ui->labelCourseName->setText(record.ciName);
    ui->labelTeacherName->setText(record.nickName);
    ui->labelValidDate->setText(QStringLiteral("%1-%2").arg(QString(record.ciBeginTime).replace('-', '.'),
                                                           QString(record.ciEndTime).replace('-', '.')));
    showClockButton();
    showBadge();
    m_cover->fetch(record.ciCoverImg);
}

void widgetcalendarcourseitem::showClockButton()
{
    if (m_course.tiId == g_nUserId || m_course.ccId < 0) {
        m_isClockHidden = true;
        ui->pushButtonClock->hide();
        return;
    }
    showClockedIn(m_course.isCheck != 0);
    PlatformRequest("rms", "courseCheckin", "queryClockRecord",
                    {{"uiId", QString::number(g_nUserId)},
                     {"ccId", QString::number(m_course.ccId)},
                     {"showClockCount", "1"}})
        .send(this, &widgetcalendarcourseitem::slot_reply_query_punch_info);
}

void widgetcalendarcourseitem::showClockedIn(bool isClockedIn)
{
    m_isClockedIn = isClockedIn;
    ui->pushButtonClock->setStyleSheet(kClockStyle.arg(isClockedIn ? kClockGrey : kClockBlue));
    ui->pushButtonClock->setText(isClockedIn ? QStringLiteral("已打") : QStringLiteral("打卡"));
}

void widgetcalendarcourseitem::showBadge()
{
    const QString picture = m_course.isInClass == 1 ? badgeOf(CourseInProgress) : badgeOf(m_course.courseDoitStatus);
    if (!picture.isEmpty())
        ui->wgtInProgress->setStyleSheet(badgeStyle(picture));
}

void widgetcalendarcourseitem::showCover(const QPixmap &cover)
{
    ui->labelImage->setPixmap(cover.scaled(ui->labelImage->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void widgetcalendarcourseitem::slot_GetCoverImg(QPixmap pix, void *)
{
    if (!pix.isNull())
        showCover(pix);
}

void widgetcalendarcourseitem::slot_reply_query_punch_info(QJsonObject obj, void *)
{
    const RowKeeper::Hold hold(m_keeper);
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，获取打卡记录失败！")))
        return;
    const QJsonObject body = obj.value("body").toObject();
    if (ClockWindow::isOutside(Clock::timeOfDay(), body.value("ccBeginTime").toString(),
                               body.value("ccEndTime").toString())) {
        m_isClockHidden = true;
        ui->pushButtonClock->hide();
    }
}

void widgetcalendarcourseitem::on_pushButtonClock_clicked()
{
    const RowKeeper::Hold hold(m_keeper);
    DialogClock dialog(m_isClockedIn, m_course.ccId, nullptr);
    if (g_pForOneLogin)
        connect(g_pForOneLogin, &ForOneLogin::signal_SelfLogin, &dialog, &DialogClock::slot_SelfLogin);
    emit signal_SubMark(true);
    if (dialog.exec() == QDialog::Accepted) {
        PlatformRequest("rms", "courseCheckin", "userClock",
                        {{"uiId", QString::number(g_nUserId)}, {"ccId", QString::number(m_course.ccId)}})
            .send(this, &widgetcalendarcourseitem::slot_clock_course_reply_finished);
    }
    emit signal_SubMark(false);
}

void widgetcalendarcourseitem::slot_clock_course_reply_finished(QJsonObject obj, void *)
{
    const RowKeeper::Hold hold(m_keeper);
    if (ReplyNotice::showFailure(obj))
        return;
    showClockedIn(true);
}

void widgetcalendarcourseitem::on_pushButtonEnterClassroom_clicked()
{
    m_entry.start(ui->pushButtonEnterClassroom, m_course.ciId, m_course.tiId)
        .send(this, &widgetcalendarcourseitem::slot_queryCpiListByCiId_reply_finished);
}

void widgetcalendarcourseitem::slot_queryCpiListByCiId_reply_finished(QJsonObject obj, void *)
{
    m_entry.takeLessons(obj, this, &widgetcalendarcourseitem::slot_clssrm_enter_finished);
}

void widgetcalendarcourseitem::slot_clssrm_enter_finished()
{
    m_entry.finish();
}

void widgetcalendarcourseitem::on_pushButtonEnterQuestion_clicked()
{
    emit signal_enter_course_answer_chat(m_course.ciId);
}
