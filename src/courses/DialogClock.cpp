/*
 * Shows the current month and the user's check-in figures for one course, and closes with accept
 * when the round button is pressed. The constructor collects the day cells, fills them for this
 * month, then sends one request whose reply fills the count, the ranking and the two period
 * labels. The calendar comes from the local Clock and does not wait for that reply. The dialog
 * posts no check-in itself.
 */
#include "courses/DialogClock.h"
#include "ui_DialogClock.h"

#include "core/CalendarDays.h"
#include "core/Clock.h"
#include "core/DayButtons.h"
#include "core/FilterDrag.h"
#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"

#include <QButtonGroup>

namespace {

// %1 takes the text colour, so ordinary days and today share one style.
const QString kDayStyle = QStringLiteral(
    "QPushButton{font:14px \"黑体\";color:%1;border:1px solid transparent;background:transparent;}");
const QString kDayColour = QStringLiteral("rgb(111, 111, 111)");
const QString kTodayColour = QStringLiteral("#2D9DFF");

} // namespace

// setupUi has to come first, since everything after it works on the form's widgets, and the cells
// have to be collected before initCalendar, because fillDays walks m_days.
DialogClock::DialogClock(const bool &isClockedIn, const int &ccId, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogClock>()), m_dayGroup(new QButtonGroup(this)),
      m_noDay(new QPushButton(this))
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    // Without a translucent window the corners outside the rounded title and bottom bars would be
    // painted.
    setAttribute(Qt::WA_TranslucentBackground);
    ui->WidgetTitle->installEventFilter(new FilterDrag(this));
    applyStyle();
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    m_days = DayButtons::collect(this, m_dayGroup, m_noDay);
    initCalendar();
    if (isClockedIn) {
        ui->pushButtonClock->setEnabled(false);
        ui->pushButtonClock->setText(QStringLiteral("已打"));
    }
    queryRecord(ccId);
}

// Defined here because the header only declares Ui::DialogClock, and unique_ptr needs the complete
// type to delete it.
DialogClock::~DialogClock() = default;

void DialogClock::applyStyle()
{
    ui->WidgetTitle->setStyleSheet(QStringLiteral(
        "QWidget#WidgetTitle{background:#333333;border-top-left-radius:10px;border-top-right-radius:10px;}"));
    ui->LabelTitle->setStyleSheet(QStringLiteral("font:16px \"黑体\";color:white;"));
    ui->PButtonClose->setStyleSheet(QStringLiteral("QPushButton{color:white;border:none;background:transparent;}"));
    // %1 is the object name and %2 an extra rule, which may be empty. The name in the selector
    // keeps the white background and border off child widgets.
    const QString white = QStringLiteral("QWidget#%1{background:white;%2}");
    ui->WidgetStatus->setStyleSheet(white.arg("WidgetStatus", "border-bottom:1px solid #EAEAEA;"));
    ui->WidgetWeek->setStyleSheet(white.arg("WidgetWeek", QString()));
    for (QWidget *row : {ui->WidgetDay_1, ui->WidgetDay_2, ui->WidgetDay_3, ui->WidgetDay_4, ui->WidgetDay_5,
                         ui->WidgetDay_6})
        row->setStyleSheet(white.arg(row->objectName(), QString()));
    ui->WidgetExplain->setStyleSheet(white.arg("WidgetExplain", "border-top:1px solid #EAEAEA;"));
    ui->widgetBottom->setStyleSheet(white.arg(
        "widgetBottom", "border-bottom-left-radius:10px;border-bottom-right-radius:10px;"));
    const QString grey = QStringLiteral("font:14px \"黑体\";color:#666666;");
    for (QLabel *label : {ui->LabelRecord, ui->LabelRecord_3, ui->LabelRkState, ui->LabelRecord_5, ui->label,
                          ui->labelStart, ui->label_4, ui->labelEnd})
        label->setStyleSheet(grey);
    ui->LabelClockCount->setStyleSheet(QStringLiteral("font:14px \"黑体\";color:#2D9DFF;"));
    ui->LabelRanking->setStyleSheet(QStringLiteral("font:14px \"黑体\";color:#ff0000;"));
    for (QLabel *label : {ui->LabelWeek_1, ui->LabelWeek_2, ui->LabelWeek_3, ui->LabelWeek_4, ui->LabelWeek_5,
                          ui->LabelWeek_6, ui->LabelWeek_7})
        label->setStyleSheet(QStringLiteral("font:14px \"黑体\";color:rgb(111, 111, 111);"));
    ui->pushButtonClock->setStyleSheet(QStringLiteral(
        "QPushButton{border-radius:20px;font:12px \"黑体\";color:white;background:#2D9DFF;}"
        "QPushButton:disabled{background:#666666;}"));
}

int DialogClock::dayOfWeek(int year, int month, int day)
{
    // The remainder turns a 7 into 0 and leaves 1 to 6 alone, which gives the Sunday-is-0 count
    // that fillDays expects.
    return CalendarDays::dayOfWeek(year, month, day) % 7;
}

int DialogClock::daysOfMonth(int year, int month)
{
    return CalendarDays::daysOfMonth(year, month);
}

void DialogClock::initCalendar()
{
    // Read once, so the month that is laid out and the day that is marked come from the same date
    // even around midnight.
    const QDate today = Clock::today();
    fillDays(dayOfWeek(today.year(), today.month(), 1), daysOfMonth(today.year(), today.month()));
    for (QPushButton *day : qAsConst(m_days)) {
        // Cells before day 1 and after the last day have no text and are passed over. fillDays has
        // disabled all cells, so only today's is enabled again.
        if (!day->text().isEmpty() && day->text().toInt() == today.day()) {
            day->setEnabled(true);
            day->setStyleSheet(kDayStyle.arg(kTodayColour));
        }
    }
}

void DialogClock::fillDays(int firstWeekday, int days)
{
    // Every cell is reset first, so a second fill would leave no numbers or colours from the one
    // before.
    for (QPushButton *day : qAsConst(m_days)) {
        day->setStyleSheet(kDayStyle.arg(kDayColour));
        day->setText(QString());
        day->setChecked(false);
        day->setEnabled(false);
    }
    // Monday-first columns.
    const int first = (firstWeekday + 6) % 7;
    // Day 1 lands on index first. With first = 6 and 31 days the last index is 36, within the 42
    // cells; the size test guards a shorter list.
    for (int day = 1; day <= days && first + day - 1 < m_days.size(); ++day)
        m_days.at(first + day - 1)->setText(QString::number(day));
    // An exclusive group does not let its checked button be unchecked directly, so checking the
    // hidden one is what clears a chosen day.
    m_noDay->setChecked(true);
}

void DialogClock::queryRecord(int ccId)
{
    // Both ids travel as decimal texts. The reply arrives later in slot_reply_query_punch_info, so
    // the labels keep the form's texts until then.
    PlatformRequest("rms", "courseCheckin", "queryClockRecord",
                    {{"uiId", QString::number(g_nUserId)}, {"ccId", QString::number(ccId)}, {"showClockCount", "1"}})
        .send(this, &DialogClock::slot_reply_query_punch_info);
}

void DialogClock::on_pushButtonClock_clicked()
{
    // Connected by setupUi through the slot's name, so renaming the button or the slot breaks the
    // link without a compile error.
    accept();
}

void DialogClock::slot_reply_query_punch_info(QJsonObject obj, void *)
{
    // After a failure the labels stay as they were and the dialog remains open.
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，获取用户列表失败！")))
        return;
    const QJsonObject body = obj.value("body").toObject();
    const int clockCount = JsonNumber::toInt(body.value("clockCount"));
    // Without a single check-in there is no rank to show, so "--" stands in whatever ranking the
    // reply holds.
    ui->LabelRanking->setText(clockCount != 0 ? QString::number(JsonNumber::toInt(body.value("ranking"))) : QStringLiteral("--"));
    ui->labelStart->setText(body.value("ccBeginTime").toString());
    ui->labelEnd->setText(body.value("ccEndTime").toString());
    ui->LabelClockCount->setText(QString::number(clockCount));
}

void DialogClock::slot_SelfLogin()
{
    reject();
}
