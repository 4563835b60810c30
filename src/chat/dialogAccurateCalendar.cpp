/*
 * Shows one month as a grid of checkable buttons and lets a day up to today be confirmed. A change
 * of year or month goes through showMonth() to fillDays(), which writes the day numbers, and
 * markDays(), which picks today and disables later days. A click ends in slot_bg_buttonClicked(),
 * which stores the day and decides whether 确定 is enabled. The combo boxes hold the shown year and
 * month, so they must be set before the grid is filled.
 */
#include "dialogAccurateCalendar.h"

#include "core/CalendarDays.h"
#include "core/Clock.h"
#include "core/FilterDrag.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace {

// Stands in today's cell in place of the number. The code recognises that cell by this text, and
// toInt() on it gives 0, so readers of a cell must test for it first.
const QString kToday = QStringLiteral("今");

const QString kComboStyle = QStringLiteral(
    "QComboBox{border:1px solid #2D9DFF; background:transparent; font-family:\"黑体\"; font-size:14px; color:#2D9DFF; "
    "padding-left:%1px;}"
    "QComboBox::drop-down{width:25px; border:none;}"
    "QComboBox::down-arrow{image:url(:/res/login/账户下拉.png);}"
    "QComboBox QAbstractItemView{color:rgb(55, 55, 55); background:white; "
    "selection-color:white; selection-background-color:rgb(0, 200, 255);}"
    "QComboBox QAbstractItemView::item{height:24px;}");

// Given to a cell when it is chosen and not taken back, so it also has to draw the unchecked and
// hover states.
const QString kChosenCellStyle = QStringLiteral(
    "QPushButton{font-family:\"黑体\"; font-size:14px; color:#666666; border-image:url(:/res/home_page/course_calendar/白.png);}"
    "QPushButton:hover{border-image:url(:/res/home_page/course_calendar/淡.png);}"
    "QPushButton:checked{color:#ffffff; border-image:url(:/res/home_page/course_calendar/圆.png);}");

// The number is the cell's place in the grid, counted from 1, and not the day: 1 to 4 and 38 to 42
// get their own greys, 5 to 37 the dark colour.
QString plainCellStyle(int number)
{
    const QString colour = number <= 4 ? QStringLiteral("#666666")
                                       : number >= 38 ? QStringLiteral("#999999") : QStringLiteral("rgb(55, 55, 55)");
    return QStringLiteral("QPushButton{font-family:\"黑体\"; font-size:14px; color:%1; border:none; background:transparent;}")
        .arg(colour);
}

QWidget *panel(const QString &name, const QRect &geometry, const QString &style, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    widget->setAttribute(Qt::WA_StyledBackground);
    // The #name selector keeps the style on the panel itself; a bare declaration would also reach
    // its child labels and buttons.
    widget->setStyleSheet(QStringLiteral("#%1{%2}").arg(name, style));
    return widget;
}

QPushButton *button(const QString &name, const QString &text, const QRect &geometry, const QString &style, QWidget *parent)
{
    auto *pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(name);
    pushButton->setGeometry(geometry);
    // Push buttons in a QDialog are auto-default otherwise, and Enter could press one of them.
    pushButton->setAutoDefault(false);
    pushButton->setStyleSheet(style);
    return pushButton;
}

} // namespace

dialogAccurateCalendar::dialogAccurateCalendar(QWidget *parent)
    : QDialog(parent)
{
    buildForm();
    installEventFilter(new FilterDrag(this));
    // Lets whatever is behind the dialog show through outside the rounded corners of the top and
    // bottom panels.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    // The item height in the style sheet takes effect with a QListView set explicitly, not with
    // the combo box's built-in popup view.
    for (QComboBox *box : {m_CBoxUser, m_CBoxYear, m_CBoxMonth})
        box->setView(new QListView(box));
    // Offers 2019 to 2118, as 2019 + 100 is excluded.
    for (int year = firstYear; year < firstYear + yearCount; ++year)
        m_CBoxYear->addItem(QString::number(year));
    for (int month = 1; month <= 12; ++month)
        m_CBoxMonth->addItem(QStringLiteral("%1月").arg(month));
    m_CBoxMonth->setCurrentIndex(Clock::now().date().month() - 1);

    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &dialogAccurateCalendar::slot_bg_buttonClicked);
    connect(m_CBoxYear, QOverload<const QString &>::of(&QComboBox::activated), this,
            &dialogAccurateCalendar::slot_CBoxYear_activated);
    connect(m_CBoxMonth, QOverload<int>::of(&QComboBox::activated), this, &dialogAccurateCalendar::slot_CBoxMonth_activated);
    // Fills the grid for the first time, so it needs the filled combo boxes. The
    // signal_DateSelected() it causes goes out before an opener can connect; the opener gets the
    // initial day from selectedDate().
    slot_PButtonBackToday_clicked();
}

void dialogAccurateCalendar::buildForm()
{
    setWindowTitle(QStringLiteral("精准查看"));
    setFixedSize(331, 491);
    setStyleSheet(QStringLiteral("QDialog{background:#fcfcfc;}"));
    // Siblings created later lie on top, so this white background has to come before the controls
    // placed over it.
    panel(QStringLiteral("widget"), QRect(0, 40, 331, 431), QStringLiteral("background:white;"), this);
    panel(QStringLiteral("widgetTop_2"), QRect(0, 471, 331, 20),
          QStringLiteral("background:white; border-bottom-left-radius:10px; border-bottom-right-radius:10px;"), this);
    buildTitle();
    buildCombos();
    buildGrid();
    buildButtons();
}

void dialogAccurateCalendar::buildTitle()
{
    QWidget *top = panel(QStringLiteral("WidgetTop"), QRect(0, 0, 330, 40),
                         QStringLiteral("background:#333333; border-top-left-radius:10px; border-top-right-radius:10px;"), this);
    auto *title = new QLabel(QStringLiteral("精准查看"), top);
    title->setObjectName(QStringLiteral("LabelChooseNumber"));
    title->setGeometry(21, 10, 64, 20);
    title->setStyleSheet(QStringLiteral("font-family:\"黑体\"; font-size:16px; color:white;"));
    QPushButton *close = button(QStringLiteral("PButtonClose"), QStringLiteral("×"), QRect(291, 10, 20, 20),
                                QStringLiteral("font-family:\"黑体\"; font-size:20px; color:white; border:none; background:transparent;"),
                                top);
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, &dialogAccurateCalendar::on_PButtonClose_clicked);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void dialogAccurateCalendar::buildCombos()
{
    auto combo = [this](const QString &name, const QRect &geometry, int padding) {
        auto *box = new QComboBox(this);
        box->setObjectName(name);
        box->setGeometry(geometry);
        box->setStyleSheet(kComboStyle.arg(padding));
        return box;
    };
    m_CBoxUser = combo(QStringLiteral("CBoxUser"), QRect(14, 49, 120, 36), 8);
    // Holds index 0, so the entries added by setUsers() start at 1.
    m_CBoxUser->addItem(QStringLiteral("所有用户"));
    m_CBoxYear = combo(QStringLiteral("CBoxYear"), QRect(143, 49, 80, 36), 20);
    m_CBoxMonth = combo(QStringLiteral("CBoxMonth"), QRect(232, 49, 80, 36), 20);
}

void dialogAccurateCalendar::buildGrid()
{
    QWidget *week = panel(QStringLiteral("WidgetWeek"), QRect(0, 101, 331, 44), QStringLiteral("background:rgb(222, 222, 222);"), this);
    auto *weekLayout = new QHBoxLayout(week);
    weekLayout->setSpacing(10);
    weekLayout->setContentsMargins(10, 0, 10, 10);
    // The week starts on Monday, which fits fillDays() putting weekday 1 in the first column.
    const QStringList days{"一", "二", "三", "四", "五", "六", "日"};
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(days.at(i), week);
        label->setObjectName(QStringLiteral("LabelWeek_%1").arg(i + 1));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("font-family:\"黑体\"; font-size:16px; color:rgb(55, 55, 55);"));
        weekLayout->addWidget(label);
    }
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    const int rowTops[] = {145, 189, 233, 277, 321, 364};
    // Six rows are needed: a month of 31 days that starts on a Sunday leaves 6 cells blank and
    // reaches cell 37, two more than five rows hold.
    for (int row = 0; row < 6; ++row) {
        QWidget *line = panel(QStringLiteral("WidgetDay_%1").arg(row + 1), QRect(0, rowTops[row], 331, 44),
                              row == 5 ? QStringLiteral("border-bottom:1px solid #EAEAEA;") : QString(), this);
        auto *layout = new QHBoxLayout(line);
        layout->setSpacing(20);
        for (int column = 0; column < 7; ++column) {
            // Object names count from 1, while group ids count from 0 and equal the index in
            // m_DayCells. Row 2, column 3 gives number 18, id 17. slot_bg_buttonClicked() relies
            // on that match.
            const int number = row * 7 + column + 1;
            auto *cell = new QPushButton(line);
            cell->setObjectName(QStringLiteral("PButtonDay_%1").arg(number));
            cell->setFixedSize(30, 30);
            cell->setCheckable(true);
            cell->setStyleSheet(plainCellStyle(number));
            layout->addWidget(cell);
            m_group->addButton(cell, number - 1);
            m_DayCells << cell;
        }
    }
    // An exclusive group does not let its checked button be unchecked directly. Checking this
    // hidden button instead clears the visible days; its id 42 lies just past the last day cell.
    m_NoneCell = new QPushButton(this);
    m_NoneCell->setCheckable(true);
    m_NoneCell->hide();
    m_group->addButton(m_NoneCell, 42);
}

void dialogAccurateCalendar::buildButtons()
{
    QPushButton *cancel = button(QStringLiteral("PButtonCancel"), QStringLiteral("取消"), QRect(34, 430, 120, 42),
                                 QStringLiteral("font-family:\"黑体\"; font-size:16px; color:white; background:#666666; "
                                                "border:1px solid #eaeaea; border-radius:4px;"),
                                 this);
    connect(cancel, &QPushButton::clicked, this, &dialogAccurateCalendar::on_PButtonCancel_clicked);
    m_PButtonSend = button(QStringLiteral("PButtonSend"), QStringLiteral("确定"), QRect(170, 430, 120, 42),
                           QStringLiteral("QPushButton{font-family:\"黑体\"; font-size:16px; color:white; background:#02C7FE; "
                                          "border-radius:4px;}"
                                          "QPushButton:disabled{color:white; background:#666666; border:1px solid #eaeaea;}"),
                           this);
    m_PButtonSend->setDefault(false);
    connect(m_PButtonSend, &QPushButton::clicked, this, &dialogAccurateCalendar::on_PButtonSend_clicked);
}

void dialogAccurateCalendar::setUsers(QList<CourseMember> members)
{
    // Entries are appended, so a second call would put its members after the first ones and shift
    // what userIndex() means for them.
    for (const CourseMember &member : members) {
        const UserInfo *user = DataCenter::instance()->userInfo(member.uiId);
        // A member not met yet still takes its place, so the index keeps naming it.
        m_CBoxUser->addItem(user ? user->nickName : QString::number(member.uiId));
    }
}

QDate dialogAccurateCalendar::selectedDate() const
{
    // The day is combined with the month shown now, not the one it was clicked in. Before a day is
    // chosen m_ChosenDay is 0 and the date is invalid.
    return QDate(shownYear(), shownMonth(), m_ChosenDay);
}

int dialogAccurateCalendar::userIndex() const
{
    return m_CBoxUser->currentIndex();
}

int dialogAccurateCalendar::shownYear() const
{
    return m_CBoxYear->currentText().toInt();
}

int dialogAccurateCalendar::shownMonth() const
{
    return m_CBoxMonth->currentIndex() + 1;
}

QDate dialogAccurateCalendar::cellDate(int index) const
{
    const QString text = m_DayCells.at(index)->text();
    // A blank cell reads as day 0 and gives an invalid date.
    return text == kToday ? Clock::now().date() : QDate(shownYear(), shownMonth(), text.toInt());
}

void dialogAccurateCalendar::slot_PButtonBackToday_clicked()
{
    const QDate today = Clock::now().date();
    // findText() gives -1 for a year outside the list; the year box then keeps its entry.
    const int yearIndex = m_CBoxYear->findText(QString::number(today.year()));
    if (yearIndex >= 0)
        m_CBoxYear->setCurrentIndex(yearIndex);
    m_CBoxMonth->setCurrentIndex(today.month() - 1);
    // setCurrentIndex() does not emit activated, so the grid has to be refilled by hand.
    slot_CBoxMonth_activated(m_CBoxMonth->currentIndex());
    // showMonth() has just disabled 确定 although today is checked. Marking again chooses today once
    // more and enables it, so the dialog opens ready to confirm.
    markDays();
}

void dialogAccurateCalendar::slot_CBoxYear_activated(QString StringYear)
{
    showMonth(StringYear.toInt(), shownMonth());
}

void dialogAccurateCalendar::slot_CBoxMonth_activated(int IntMonthIndex)
{
    showMonth(shownYear(), IntMonthIndex + 1);
}

void dialogAccurateCalendar::showMonth(int year, int month)
{
    // fillDays() gets only the weekday and the length, and reads year and month from the combo
    // boxes to find today. Both boxes must already show the month passed here.
    fillDays(CalendarDays::dayOfWeek(year, month, 1), CalendarDays::daysOfMonth(year, month));
    // A new month asks for a day to be clicked first.
    m_PButtonSend->setEnabled(false);
}

void dialogAccurateCalendar::fillDays(int firstWeekDay, int dayCount)
{
    // Cells outside the month stay blank and disabled from this reset.
    for (QPushButton *cell : qAsConst(m_DayCells)) {
        cell->setText(QString());
        cell->setChecked(false);
        cell->setEnabled(false);
    }
    const QDate today = Clock::now().date();
    // For a month of 30 days starting on a Wednesday, firstWeekDay is 3 and i runs from 2 to 31:
    // cell 2 gets day 2 - 3 + 2 = 1 and cell 31 gets day 30. The size test keeps a bad weekday or
    // length from running past the grid.
    for (int i = firstWeekDay - 1; i <= firstWeekDay + dayCount - 2 && i < m_DayCells.size(); ++i) {
        const int day = i - firstWeekDay + 2;
        const bool isToday = QDate(shownYear(), shownMonth(), day) == today;
        m_DayCells.at(i)->setText(isToday ? kToday : QString::number(day));
        m_DayCells.at(i)->setEnabled(true);
    }
    // Drops the check left from the previous month. It has to come before markDays(), which may
    // move the check on to today.
    m_NoneCell->setChecked(true);
    markDays();
}

void dialogAccurateCalendar::markDays()
{
    const QDate today = Clock::now().date();
    for (int i = 0; i < m_DayCells.size(); ++i) {
        QPushButton *cell = m_DayCells.at(i);
        // setChecked() does not emit buttonClicked, so the slot is called directly to store the
        // day, restyle the cell and report the date.
        if (cell->text() == kToday) {
            cell->setChecked(true);
            slot_bg_buttonClicked(i);
        }
        // Blank cells and today's cell read as day 0, which is no valid date, so only numbered
        // days later than today are disabled here.
        const QDate date(shownYear(), shownMonth(), cell->text().toInt());
        if (date.isValid() && date > today)
            cell->setEnabled(false);
    }
}

void dialogAccurateCalendar::slot_bg_buttonClicked(int inx)
{
    // Turns away the hidden button's id 42, which has no entry in m_DayCells.
    if (inx < 0 || inx >= m_DayCells.size())
        return;
    QPushButton *cell = m_DayCells.at(inx);
    // Receivers should use the date passed along: m_ChosenDay is set only afterwards, so
    // selectedDate() still gives the earlier choice during this signal.
    emit signal_DateSelected(cellDate(inx));
    m_ChosenDay = cell->text() == kToday ? Clock::now().date().day() : cell->text().toInt();
    cell->setStyleSheet(kChosenCellStyle);
    const QDate chosen(shownYear(), shownMonth(), m_ChosenDay);
    // Checks the date again against the current clock, so the button's state does not depend on
    // the cell having been disabled.
    m_PButtonSend->setEnabled(chosen.isValid() && chosen <= Clock::now().date());
}

void dialogAccurateCalendar::on_PButtonClose_clicked()
{
    // Sent before the dialog closes, as in the other two button handlers, so a receiver is told
    // while exec() is still running.
    emit Signal_ColseShowMask();
    close();
}

void dialogAccurateCalendar::on_PButtonSend_clicked()
{
    emit Signal_ColseShowMask();
    // Makes exec() return Accepted, the case in which the opener reads the choice.
    accept();
}

void dialogAccurateCalendar::on_PButtonCancel_clicked()
{
    emit Signal_ColseShowMask();
    reject();
}

void dialogAccurateCalendar::slot_SelfLogin()
{
    // Ends the dialog as cancelled without sending Signal_ColseShowMask(), unlike the buttons.
    reject();
}
