/*
 * Fills one row from a CourseRecord and runs its buttons. setCourseInfo() stores the record in
 * m_course, which the edit, delete, chat and classroom handlers read, so it has to run before they
 * are used. For check-in and class entry, m_checkIn and m_entry hand out a request, the row sends
 * it, and the reply slot gives the answer back to them. Edit and delete open modal dialogs, during
 * which the list may drop this row; they hold m_keeper and ask ModalRun whether the row still
 * exists before going on.
 */
#include "courses/WidgetCourseListItem.h"
#include "ui_WidgetCourseListItem.h"

#include "core/Clock.h"
#include "core/DataCenter.h"
#include "core/HomeWindow.h"
#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/RowKeeper.h"
#include "core/StoredPicture.h"
#include "courses/CourseLooks.h"
#include "courses/DialogModifyClassInfo.h"

// m_checkIn and m_entry are given m_keeper while being constructed, so m_keeper has to stay
// declared before them.
WidgetCourseListItem::WidgetCourseListItem(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetCourseListItem>()), m_keeper(new RowKeeper(this)),
      m_cover(new StoredPicture(this)),
      m_checkIn(m_keeper, [this](bool isShown) { emit signal_SubMark(isShown); }),
      m_entry([this](bool isShown) { emit signal_SubMark(isShown); }, m_keeper)
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setFixedSize(size());
    m_checkIn.setButton(ui->pushButtonClock);
    applyStyle();
    connect(m_cover, &StoredPicture::signal_picture, this, [this](QPixmap picture) { slot_GetCoverImg(picture, nullptr); });
    if (g_pHomePage)
        connect(this, &WidgetCourseListItem::signal_enter_course_answer_chat, g_pHomePage,
                &HomeWindow::slot_update_couse_list);
}

WidgetCourseListItem::~WidgetCourseListItem() = default;

void WidgetCourseListItem::applyStyle()
{
    ui->wgtInProgress->setStyleSheet(CourseLooks::badgeStyleSheet(QStringLiteral(":/res/home_page/progressing.png")));
    ui->labelCourseName->setStyleSheet(QStringLiteral("font:16px \"黑体\";font-weight:400;color:rgb(69,69,69);"));
    const QString grey = QStringLiteral("font:14px \"黑体\";font-weight:400;color:rgb(102,102,102);");
    ui->labelTeacherName->setStyleSheet(grey);
    ui->labelValidDate->setStyleSheet(grey);
    // arg() fills the lowest marker left, so the first call sets the colour and the second the
    // radius: the edit button gets rgb(94,218,4) and 4px.
    const QString button = QStringLiteral(
        "QPushButton{font:14px \"黑体\";color:white;background:%1;border-radius:%2px;}"
        "QPushButton:disabled{background:rgb(155,155,155);}");
    ui->pushButtonEnterClassroom->setStyleSheet(button.arg("rgb(10,141,255)").arg(5));
    ui->pushButtonEnterQuestion->setStyleSheet(button.arg("rgb(255,188,17)").arg(4));
    ui->pushButtonEditCourse->setStyleSheet(button.arg("rgb(94,218,4)").arg(4));
    ui->pushButtonDeleteCourse->setStyleSheet(button.arg("rgb(102,102,102)").arg(4));
}

void WidgetCourseListItem::setCourseInfo(const CourseRecord &record)
{
    m_course = record;
    showTexts();
    const bool isTeacher = record.tiId == g_nUserId;
    if (const auto window = m_checkIn.show(record.ccId, record.isCheck, isTeacher))
        window->send(this, &WidgetCourseListItem::slot_reply_query_punch_info);
    showTeacherButtons();
    // An empty name leaves the badge as it was, on a new row the picture set by applyStyle().
    const QString badge = CourseLooks::badgePicture(record.isInClass, record.courseDoitStatus);
    if (!badge.isEmpty())
        ui->wgtInProgress->setStyleSheet(CourseLooks::badgeStyleSheet(badge));
}

void WidgetCourseListItem::showTexts()
{
    ui->labelCourseName->setText(m_course.ciName);
    ui->labelTeacherName->setText(m_course.nickName);
    ui->labelValidDate->setText(CourseLooks::dottedDates(m_course.ciBeginTime, m_course.ciEndTime));
    m_cover->fetch(m_course.ciCoverImg);
}

// Both buttons need the logged-in user to be the course's teacher and CourseLooks to allow a
// change as of today. The answer is worked out when setCourseInfo() runs, not at the click.
void WidgetCourseListItem::showTeacherButtons()
{
    const bool canChange =
        m_course.tiId == g_nUserId && CourseLooks::canEditOrDelete(m_course, Clock::today());
    ui->pushButtonEditCourse->setVisible(canChange);
    ui->pushButtonDeleteCourse->setVisible(canChange);
}

void WidgetCourseListItem::slot_GetCoverImg(QPixmap pix, void *)
{
    // A null picture leaves the label as it is; another is stretched to the label's size without
    // keeping its proportions.
    if (!pix.isNull())
        ui->labelImage->setPixmap(pix.scaled(ui->labelImage->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void WidgetCourseListItem::slot_reply_query_punch_info(QJsonObject obj, void *)
{
    m_checkIn.takeWindow(obj);
}

void WidgetCourseListItem::on_pushButtonClock_clicked()
{
    if (const auto clock = m_checkIn.askToClock())
        clock->send(this, &WidgetCourseListItem::slot_clock_course_reply_finished);
}

void WidgetCourseListItem::slot_clock_course_reply_finished(QJsonObject obj, void *)
{
    m_checkIn.takeClock(obj);
}

void WidgetCourseListItem::on_pushButtonEditCourse_clicked()
{
    const RowKeeper::Hold hold(m_keeper);
    // No parent: the dialog lives on the stack, and a parent destroyed while it runs would delete
    // it as a child.
    DialogModifyClassInfo dialog(m_course, nullptr);
    emit signal_SubMark(true);
    const ModalRun run(this);
    const int result = run.exec(dialog);
    // The row is gone, so no member may be read and no signal sent from here on.
    if (run.isOwnerGone())
        return;
    if (result == QDialog::Accepted) {
        m_course = dialog.courseValues();
        showTexts();
        // Edit is shown to the course's own teacher alone, so the logged-in user's name is the
        // teacher's.
        DataCenter::instance()->updateCourse(m_course.ciId, m_course.ciName, m_course.ciCoverImg, m_course.tiId,
                                             g_strNickName);
    }
    emit signal_SubMark(false);
}

void WidgetCourseListItem::on_pushButtonDeleteCourse_clicked()
{
    const RowKeeper::Hold hold(m_keeper);
    const ModalRun run(this);
    // The question has to come first in the condition, since the row can go away while it is open.
    if (!ReplyNotice::confirm(QStringLiteral("确定要删除该课程吗？")) || run.isOwnerGone())
        return;
    // The same call creates courses: WidgetCreateRevise sends it with flag 1, while here flag 2
    // and ciStatus 0 go with the id of an existing course.
    PlatformRequest("rms", "course", "saveOrUpdate",
                    {{"ciStatus", "0"}, {"flag", "2"}, {"ciId", QString::number(m_course.ciId)}})
        .send(this, &WidgetCourseListItem::slot_reply_course_delete);
}

void WidgetCourseListItem::slot_reply_course_delete(QJsonObject obj, void *)
{
    const RowKeeper::Hold hold(m_keeper);
    const ModalRun run(this);
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，创建课程失败！")) || run.isOwnerGone())
        return;
    const int ciId = JsonNumber::toInt(obj.value("body").toObject().value("ciId"));
    // The cache drops the course before the signal goes out, so receivers that look there no
    // longer find it.
    DataCenter::instance()->removeCourse(ciId);
    emit signal_modify_course_complete(ciId);
}

void WidgetCourseListItem::on_pushButtonEnterQuestion_clicked()
{
    emit signal_enter_course_answer_chat(m_course.ciId);
}

void WidgetCourseListItem::on_pushButtonEnterClassroom_clicked()
{
    m_entry.start(ui->pushButtonEnterClassroom, m_course.ciId, m_course.tiId)
        .send(this, &WidgetCourseListItem::slot_queryCpiListByCiId_reply_finished);
}

void WidgetCourseListItem::slot_queryCpiListByCiId_reply_finished(QJsonObject obj, void *)
{
    // The last argument is the slot that ends the entry with finish().
    m_entry.takeLessons(obj, this, &WidgetCourseListItem::slot_clssrm_enter_finished);
}

void WidgetCourseListItem::slot_clssrm_enter_finished()
{
    m_entry.finish();
}
