/*
 * Fills one course card at construction and turns its button clicks into dialogs, signals and
 * platform requests. showCourse() picks the pair of buttons to show, and a completed purchase
 * later switches the card to the joined pair. Entering the classroom runs through m_entry in three
 * steps, start, takeLessons and finish, with a slot of the row carrying the control from one to
 * the next. Work that may outlast the row's place in the table is tied to m_keeper.
 */
#include "courses/WidgetSearchCourseListItem.h"
#include "ui_WidgetSearchCourseListItem.h"

#include "core/HomeWindow.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/RowKeeper.h"
#include "core/StoredPicture.h"
#include "courses/CourseApplication.h"
#include "courses/CourseLooks.h"
#include "courses/CoursePurchase.h"

// Members are initialised in the order the header declares them, so m_keeper has to stay declared
// before m_entry, which is given the pointer.
WidgetSearchCourseListItem::WidgetSearchCourseListItem(const CourseInfo &course, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetSearchCourseListItem>()), m_keeper(new RowKeeper(this)),
      m_cover(new StoredPicture(this)), m_course(course),
      m_entry([this](bool isShown) { emit Signal_ShowMask(isShown); }, m_keeper)
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    // Freezes the size that setupUi() took from the form, so it has to come after that call.
    setFixedSize(size());
    applyStyle();
    // Connected before showCourse() asks for the cover, so the picture has a receiver however soon
    // it is delivered.
    connect(m_cover, &StoredPicture::signal_picture, this, [this](QPixmap picture) { slot_GetCoverImg(picture, nullptr); });
    showCourse();
    // Without a home window the row still works; these two signals then simply have no receiver
    // from here.
    if (g_pHomePage) {
        connect(this, &WidgetSearchCourseListItem::signal_course_answer_list_added, g_pHomePage,
                &HomeWindow::slot_course_answer_list_added);
        connect(this, &WidgetSearchCourseListItem::signal_enter_course_answer_chat, g_pHomePage,
                &HomeWindow::slot_update_couse_list);
    }
}

WidgetSearchCourseListItem::~WidgetSearchCourseListItem() = default;

void WidgetSearchCourseListItem::applyStyle()
{
    ui->labelCourseName->setStyleSheet(QStringLiteral("font:16px \"黑体\";font-weight:400;color:rgb(69,69,69);"));
    const QString grey = QStringLiteral("font:14px \"黑体\";font-weight:400;color:rgb(102,102,102);");
    ui->labelTeacherName->setStyleSheet(grey);
    ui->labelValidDate->setStyleSheet(grey);
    ui->labelImage->setStyleSheet(QStringLiteral("color:rgb(111,111,111);"));
    ui->pushButtonBuyCourse->setStyleSheet(QStringLiteral(
        "QPushButton{font:10pt \"黑体\";color:white;background:#3EB100;border-radius:5px;}"));
    ui->pushButtonEnterQuestion->setStyleSheet(QStringLiteral(
        "QPushButton{font:14px \"黑体\";color:white;background:rgb(255,188,17);border-radius:4px;}"));
    ui->pushButtonApplyJoin->setStyleSheet(QStringLiteral(
        "QPushButton{font:10pt \"黑体\";color:white;background:rgb(0,200,255);border-radius:4px;}"
        "QPushButton:disabled{color:white;background:#abe6f8;}"));
    ui->pushButtonEnterClassroom->setStyleSheet(QStringLiteral(
        "QPushButton{font:14px \"黑体\";color:white;background:rgb(10,141,255);border-radius:5px;}"
        "QPushButton:disabled{background:rgb(155,155,155);}"));
}

void WidgetSearchCourseListItem::showCourse()
{
    ui->labelCourseName->setText(m_course.ciName);
    ui->labelTeacherName->setText(m_course.nickName);
    // The two-argument arg() replaces both places in one pass, so a "%2" inside the first text
    // would not be expanded again.
    ui->labelValidDate->setText(QStringLiteral("%1-%2").arg(m_course.beginDate, m_course.endDate));
    // Pending is the open look with a marked join button, and AsForm touches no button, leaving
    // the visibility the form defines.
    switch (CourseLooks::searchRow(m_course, g_nUserId)) {
    case CourseLooks::Look::Joined:
        showJoined();
        break;
    case CourseLooks::Look::Pending:
        CourseApplication::showPending(ui->pushButtonApplyJoin);
        showOpen();
        break;
    case CourseLooks::Look::Open:
        showOpen();
        break;
    case CourseLooks::Look::AsForm:
        break;
    }
    // Asks for the cover last; it arrives through signal_picture, and the texts and buttons do not
    // wait for it.
    m_cover->fetch(m_course.ciCoverImg);
}

// Sets all four buttons, as its mirror showOpen() does, so either can follow the other: a purchase
// turns an open row into a joined one by this call alone.
void WidgetSearchCourseListItem::showJoined()
{
    ui->pushButtonBuyCourse->hide();
    ui->pushButtonApplyJoin->hide();
    ui->pushButtonEnterClassroom->show();
    ui->pushButtonEnterQuestion->show();
}

void WidgetSearchCourseListItem::showOpen()
{
    ui->pushButtonBuyCourse->show();
    ui->pushButtonApplyJoin->show();
    ui->pushButtonEnterClassroom->hide();
    ui->pushButtonEnterQuestion->hide();
}

void WidgetSearchCourseListItem::slot_GetCoverImg(QPixmap pix, void *)
{
    // A null picture leaves the label as it was. Any other is stretched to the label without
    // keeping its proportions: 800×300 in a 200×100 label becomes 200×100.
    if (!pix.isNull())
        ui->labelImage->setPixmap(pix.scaled(ui->labelImage->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void WidgetSearchCourseListItem::on_pushButtonBuyCourse_clicked()
{
    // Held until the method returns, because the page may rebuild its rows while the purchase
    // runs, and this row's buttons, course and signal are still used afterwards.
    const RowKeeper::Hold hold(m_keeper);
    const bool isBought = CoursePurchase::run(
        this, m_course, [this](bool isShown) { emit Signal_ShowMask(isShown); }, [this] { Solt_ColseShowMask(); });
    // Without a purchase the buttons keep their look and the home window is told nothing.
    if (!isBought)
        return;
    showJoined();
    emit signal_course_answer_list_added(m_course.ciId);
}

void WidgetSearchCourseListItem::Solt_ColseShowMask()
{
    emit Signal_ShowMask(false);
}

void WidgetSearchCourseListItem::on_pushButtonApplyJoin_clicked()
{
    // CourseApplication prepares the button and the request; sending it from here makes this row
    // the receiver of the reply.
    CourseApplication::send(ui->pushButtonApplyJoin, m_course.ciId)
        .send(this, &WidgetSearchCourseListItem::slot_PButtonJoin_reply);
}

void WidgetSearchCourseListItem::slot_PButtonJoin_reply(QJsonObject obj, void *)
{
    // Keeps the row, and with it the button handed to takeReply(), alive until the reply has been
    // dealt with.
    const RowKeeper::Hold hold(m_keeper);
    CourseApplication::takeReply(obj, ui->pushButtonApplyJoin, CourseApplication::AfterFailure::EnableAgain);
}

void WidgetSearchCourseListItem::on_pushButtonEnterQuestion_clicked()
{
    emit signal_enter_course_answer_chat(m_course.ciId);
}

void WidgetSearchCourseListItem::on_pushButtonEnterClassroom_clicked()
{
    // First step of the entry: the request that start() returns is sent with this row as receiver,
    // and its reply goes to takeLessons() in the next slot.
    m_entry.start(ui->pushButtonEnterClassroom, m_course.ciId, m_course.tiId)
        .send(this, &WidgetSearchCourseListItem::slot_queryCpiListByCiId_reply_finished);
}

void WidgetSearchCourseListItem::slot_queryCpiListByCiId_reply_finished(QJsonObject obj, void *)
{
    // The slot passed here is the last step, which ends the entry through m_entry.finish().
    m_entry.takeLessons(obj, this, &WidgetSearchCourseListItem::slot_clssrm_enter_finished);
}

void WidgetSearchCourseListItem::slot_clssrm_enter_finished()
{
    m_entry.finish();
}
