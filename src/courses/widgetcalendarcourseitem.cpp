/*
 * Shows one course record as a calendar card and passes its clicks on to the check-in, the class
 * entry or the home window. The constructor wires the helpers, and setCourse() then fills the
 * card, so the click slots rely on the record it stored. m_checkIn and m_entry prepare the
 * requests, while the card sends them and feeds each reply back to the helper it came from. Both
 * report their dialogs through signal_SubMark.
 */
#include "courses/widgetcalendarcourseitem.h"
#include "ui_widgetcalendarcourseitem.h"

#include "core/HomeWindow.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/RowKeeper.h"
#include "core/StoredPicture.h"
#include "courses/CourseLooks.h"

// m_checkIn and m_entry are given m_keeper, so the header must go on declaring it before them:
// that order, not the one written here, decides the initialisation.
widgetcalendarcourseitem::widgetcalendarcourseitem(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::widgetcalendarcourseitem>()), m_keeper(new RowKeeper(this)),
      m_cover(new StoredPicture(this)),
      m_checkIn(m_keeper, [this](bool isShown) { emit signal_SubMark(isShown); }),
      m_entry([this](bool isShown) { emit signal_SubMark(isShown); }, m_keeper)
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    // The check-in needs its button before setCourse() calls m_checkIn.show().
    m_checkIn.setButton(ui->pushButtonClock);
    applyStyle();
    connect(m_cover, &StoredPicture::signal_picture, this, [this](QPixmap picture) { slot_GetCoverImg(picture, nullptr); });
    if (g_pHomePage)
        connect(this, &widgetcalendarcourseitem::signal_enter_course_answer_chat, g_pHomePage,
                &HomeWindow::slot_update_couse_list);
}

widgetcalendarcourseitem::~widgetcalendarcourseitem() = default;

void widgetcalendarcourseitem::applyStyle()
{
    // The badge a new card starts with; showBadge() replaces it when the course's state has a
    // picture of its own.
    ui->wgtInProgress->setStyleSheet(CourseLooks::badgeStyleSheet(QStringLiteral(":/res/home_page/progressing.png")));
    ui->labelCourseName->setStyleSheet(QStringLiteral("font:16px \"黑体\";font-weight:400;color:rgb(69,69,69);"));
    const QString grey = QStringLiteral("font:14px \"黑体\";color:rgb(102,102,102);");
    ui->labelTeacherName->setStyleSheet(grey);
    ui->labelValidDate->setStyleSheet(grey);
    ui->pushButtonEnterClassroom->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background:rgb(45,157,255);border-radius:4px;}"
        "QPushButton:disabled{background:rgb(155,155,155);}"));
    ui->pushButtonEnterQuestion->setStyleSheet(QStringLiteral(
        "QPushButton{font:10pt \"黑体\";color:white;background:rgb(255,188,17);border-radius:4px;}"));
}

void widgetcalendarcourseitem::setCourse(const CourseRecord &record)
{
    // Stored first, because showBadge() below and the click slots later read m_course and not the
    // parameter.
    m_course = record;
    ui->labelCourseName->setText(record.ciName);
    ui->labelTeacherName->setText(record.nickName);
    ui->labelValidDate->setText(CourseLooks::dottedDates(record.ciBeginTime, record.ciEndTime));
    // The last argument tells whether the logged-in user is the course's teacher. A request comes
    // back only when the check-in has something to ask; otherwise the result tests false and
    // nothing is sent.
    if (const auto window = m_checkIn.show(record.ccId, record.isCheck, record.tiId == g_nUserId))
        window->send(this, &widgetcalendarcourseitem::slot_reply_query_punch_info);
    showBadge();
    m_cover->fetch(record.ciCoverImg);
}

void widgetcalendarcourseitem::showBadge()
{
    const QString picture = CourseLooks::badgePicture(m_course.isInClass, m_course.courseDoitStatus);
    // An empty name means no picture for this state, and the badge keeps the style it has.
    if (!picture.isEmpty())
        ui->wgtInProgress->setStyleSheet(CourseLooks::badgeStyleSheet(picture));
}

void widgetcalendarcourseitem::showCover(const QPixmap &cover)
{
    // Stretched to exactly the label's size; the proportions of the cover are not kept.
    ui->labelImage->setPixmap(cover.scaled(ui->labelImage->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void widgetcalendarcourseitem::slot_GetCoverImg(QPixmap pix, void *)
{
    if (!pix.isNull())
        showCover(pix);
}

void widgetcalendarcourseitem::slot_reply_query_punch_info(QJsonObject obj, void *)
{
    m_checkIn.takeWindow(obj);
}

void widgetcalendarcourseitem::on_pushButtonClock_clicked()
{
    // The helper may decline by returning nothing, and then the click sends no request.
    if (const auto clock = m_checkIn.askToClock())
        clock->send(this, &widgetcalendarcourseitem::slot_clock_course_reply_finished);
}

void widgetcalendarcourseitem::slot_clock_course_reply_finished(QJsonObject obj, void *)
{
    m_checkIn.takeClock(obj);
}

void widgetcalendarcourseitem::on_pushButtonEnterClassroom_clicked()
{
    // Starts the entry; the lesson reply continues in takeLessons(), and
    // slot_clssrm_enter_finished closes it with finish().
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
    // Needs no request of its own: the home window, connected in the constructor, reacts to the
    // course id.
    emit signal_enter_course_answer_chat(m_course.ciId);
}
