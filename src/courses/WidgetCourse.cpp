/*
 * Fills a course card from its record and runs the card's actions. The constructor sets the texts,
 * lets CourseLooks::card pick the visible buttons, and then fetches the poster, which arrives
 * later through a signal. Joining and entering the classroom send a request and go on in a reply
 * slot, while buying finishes within its click handler and switches the buttons to the member's
 * set. m_info is adapted for display during construction, and the actions use that adapted record.
 */
#include "courses/WidgetCourse.h"
#include "ui_WidgetCourse.h"

#include "core/HomeWindow.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/StoredPicture.h"
#include "courses/CourseApplication.h"
#include "courses/CourseLooks.h"
#include "courses/CoursePurchase.h"

namespace {

// "2018-11-11 08:00:00" → "2018.11.11".
QString dottedDate(const QString &dateTime)
{
    // QString::replace changes the string it is called on, so it works on a copy here. A text
    // without a space comes back whole.
    return QString(dateTime).replace('-', '.').section(' ', 0, 0);
}

// An unknown state gives an empty text, on which showTexts leaves the label as the form has it.
QString statusText(int ciStatus)
{
    switch (ciStatus) {
    case 1: return QStringLiteral("未开始");
    case 2: return QStringLiteral("进行中");
    case 3: return QStringLiteral("已结束");
    case 4: return QStringLiteral("已失效");
    default: return QString();
    }
}

} // namespace

WidgetCourse::WidgetCourse(const CourseInfo &info, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetCourse>()), m_poster(new StoredPicture(this)), m_info(info),
      m_ciId(info.ciId), m_entry([this](bool isShown) { emit Signal_ShowMask(isShown); })
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    showTexts();
    showButtons();
    // This slot's name does not follow the on_<object>_<signal> pattern, so it needs its own
    // connect. The on_ slots are already connected by name in setupUi; a connect for them too
    // would run them twice per click.
    connect(ui->PButtonJoin, &QPushButton::clicked, this, &WidgetCourse::slot_PButtonJoin_clicked);
    if (g_pHomePage) {
        connect(this, &WidgetCourse::signal_course_answer_list_added, g_pHomePage,
                &HomeWindow::slot_course_answer_list_added);
        connect(this, &WidgetCourse::signal_enter_course_answer_chat, g_pHomePage,
                &HomeWindow::slot_update_couse_list);
    }
    // The record carries the cover as it is stored: with its leading "/".
    m_info.ciCoverImg = StoredPicture::normalisedPath(m_info.ciCoverImg);
    // Connected before fetch, so that even a picture delivered during that call would reach the
    // label.
    connect(m_poster, &StoredPicture::signal_picture, this, [this](QPixmap picture) { slot_GetPoster(picture, nullptr); });
    m_poster->fetch(m_info.ciCoverImg);
}

WidgetCourse::~WidgetCourse() = default;

void WidgetCourse::applyStyle()
{
    ui->LabelPoster->setStyleSheet(QStringLiteral("background-color:rgb(222, 222, 222);"));
    ui->LabelName->setStyleSheet(QStringLiteral("font:14px \"黑体\";color:rgb(55, 55, 55);"));
    const QString grey = QStringLiteral("font:14px \"黑体\";color:rgb(111, 111, 111);");
    ui->LabelTeacherName->setStyleSheet(grey);
    ui->LabelStatus->setStyleSheet(grey);
    ui->LabelTime->setStyleSheet(QStringLiteral("font:9pt;color:rgb(155, 155, 155);"));
    ui->PButtonClock->setStyleSheet(QStringLiteral(
        "QPushButton{font:9pt;font-weight:bold;border-image:url(:/res/home_page/未打卡.png);}"
        "QPushButton:checked{border-image:url(:/res/home_page/已打卡.png);}"));
    const QString button = QStringLiteral("QPushButton{font:14px \"黑体\";color:%1;background:%2;border-radius:5px;}");
    ui->PButtonEnterClassroom->setStyleSheet(button.arg("white", "rgb(0,200,255)")
                                             + QStringLiteral("QPushButton:disabled{background:rgb(155,155,155);}"));
    ui->PButtonEnterAnswer->setStyleSheet(button.arg("white", "rgb(255,175,17)"));
    ui->PButtonRevise->setStyleSheet(button.arg("white", "rgb(62,177,0)"));
    ui->PButtonDelete->setStyleSheet(button.arg("rgb(111, 111, 111)", "rgb(222,222,222)"));
    ui->PButtonBuy->setStyleSheet(button.arg("white", "rgb(62,177,0)"));
    ui->PButtonJoin->setStyleSheet(button.arg("white", "rgb(0,200,255)")
                                   + QStringLiteral("QPushButton:disabled{color:white;background:#abe6f8;border-radius:4px;}"));
}

void WidgetCourse::showTexts()
{
    ui->LabelName->setText(m_info.ciName);
    ui->LabelTeacherName->setText(m_info.nickName);
    // The record handed on to the buy dialog carries the dates as shown.
    m_info.beginDate.replace('-', '.');
    // QString::replace edits the record in place, so info() also returns the dotted dates.
    // "2018-11-11 08:00:00" is kept as "2018.11.11 08:00:00", and dottedDate below then only has
    // the time left to cut off.
    m_info.endDate.replace('-', '.');
    ui->LabelTime->setText(dottedDate(m_info.beginDate) + QStringLiteral("-") + dottedDate(m_info.endDate));
    const QString status = statusText(m_info.ciStatus);
    if (!status.isEmpty())
        ui->LabelStatus->setText(status);
}

void WidgetCourse::showButtons()
{
    ui->PButtonRevise->hide();
    ui->PButtonDelete->hide();
    // A pending application only changes the join button and then falls through to the open look,
    // so such a course can still be bought. AsForm leaves these four buttons as the form sets
    // them.
    switch (CourseLooks::card(m_info)) {
    case CourseLooks::Look::Joined:
        showMember();
        break;
    case CourseLooks::Look::Pending:
        CourseApplication::showPending(ui->PButtonJoin);
        [[fallthrough]];
    case CourseLooks::Look::Open:
        ui->PButtonBuy->show();
        ui->PButtonJoin->show();
        ui->PButtonEnterClassroom->hide();
        ui->PButtonEnterAnswer->hide();
        break;
    case CourseLooks::Look::AsForm:
        break;
    }
    ui->PButtonClock->hide();
    setFixedHeight(kHeight);
}

// Serves both a course already joined when the card is built and one just bought, so the card need
// not be built again after a purchase.
void WidgetCourse::showMember()
{
    ui->PButtonBuy->hide();
    ui->PButtonJoin->hide();
    ui->PButtonEnterClassroom->show();
    ui->PButtonEnterAnswer->show();
    ui->PButtonRevise->hide();
    ui->PButtonDelete->hide();
}

void WidgetCourse::slot_GetPoster(QPixmap pix, void *)
{
    // A null picture leaves the grey background in place. Others are stretched to fill the label,
    // whatever their proportions.
    if (!pix.isNull())
        ui->LabelPoster->setPixmap(pix.scaled(ui->LabelPoster->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void WidgetCourse::slot_PButtonJoin_clicked()
{
    CourseApplication::send(ui->PButtonJoin, m_ciId).send(this, &WidgetCourse::slot_PButtonJoin_reply);
}

void WidgetCourse::slot_PButtonJoin_reply(QJsonObject obj, void *)
{
    CourseApplication::takeReply(obj, ui->PButtonJoin, CourseApplication::AfterFailure::StayDisabled);
}

void WidgetCourse::on_PButtonBuy_clicked()
{
    // If the purchase does not go through, the card stays as it is. Otherwise the buttons change
    // before the signal goes out, so its receivers meet a member's card.
    if (!CoursePurchase::run(this, m_info, [this](bool isShown) { emit Signal_ShowMask(isShown); }))
        return;
    showMember();
    emit signal_course_answer_list_added(m_info.ciId);
}

void WidgetCourse::on_PButtonEnterClassroom_clicked()
{
    // Entering runs in three steps on m_entry: start gives the request for the lessons,
    // takeLessons handles its reply and is given the slot for the end of the entry, and that slot
    // calls finish.
    m_entry.start(ui->PButtonEnterClassroom, m_info.ciId, m_info.tiId)
        .send(this, &WidgetCourse::slot_queryCpiListByCiId_reply_finished);
}

void WidgetCourse::slot_queryCpiListByCiId_reply_finished(QJsonObject obj, void *)
{
    m_entry.takeLessons(obj, this, &WidgetCourse::slot_clssrm_enter_finished);
}

void WidgetCourse::slot_clssrm_enter_finished()
{
    m_entry.finish();
}

void WidgetCourse::on_PButtonEnterAnswer_clicked()
{
    emit signal_enter_course_answer_chat(m_info.ciId);
}
