/*
 * Shows a month whose days are marked by the user's courses, and a paged list of the courses of
 * one chosen day. A change of the year or month box asks for the month's dates; the reply lays out
 * the day buttons and emits signal_refresh_day_list_finished, which clicks a day, and that click
 * asks for the day's first page. The page buttons repeat the day query with another page. Month
 * and day queries each have a counter, and a reply that is not the latest of its kind is dropped.
 */
#include "courses/WidgetCourseCalendar.h"
#include "ui_WidgetCourseCalendar.h"

#include "core/CalendarDays.h"
#include "core/Clock.h"
#include "core/DayButtons.h"
#include "core/HomeWindow.h"
#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PagingBar.h"
#include "core/PagingWindow.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/RowKeeper.h"
#include "courses/CourseDayStyle.h"
#include "courses/CourseListTable.h"
#include "courses/widgetcalendarcourseitem.h"

#include <QButtonGroup>
#include <QJsonArray>
#include <QListView>
#include <QLocale>
#include <QRegularExpression>

namespace {

const QString kToday = QStringLiteral("今");
// The marks have this length for every month; in a shorter month the entries past its end are not
// read.
constexpr int kDaysInLongestMonth = 31;
// The weights add up per day, so one number tells the cases apart: 0 no course, 1 as student, 2 as
// teacher, 3 both. This relies on each list naming a day at most once.
constexpr int kStudentMark = 1;
constexpr int kTeacherMark = 2;

} // namespace

WidgetCourseCalendar::WidgetCourseCalendar(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetCourseCalendar>()), m_dayGroup(new QButtonGroup(this)),
      m_noDay(new QPushButton(this)), m_pageGroup(std::make_unique<QButtonGroup>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    fillDateBoxes();
    m_dayButtons = DayButtons::collect(this, m_dayGroup, m_noDay);
    ui->courseList->setViewMode(QListView::IconMode);
    ui->courseList->setResizeMode(QListView::Adjust);
    ui->courseList->setSpacing(0);
    ui->courseList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->courseList->setFocusPolicy(Qt::NoFocus);
    // The boxes are filled before they are connected: construction asks for one month.
    connect(m_dayGroup, &QButtonGroup::idClicked, this,
            &WidgetCourseCalendar::slot_bg_buttonClicked);
    connect(ui->CBoxYear, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetCourseCalendar::slot_refresh_day_list);
    connect(ui->CBoxMonth, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetCourseCalendar::slot_refresh_day_list);
    connect(ui->PButtonBackToday, &QPushButton::clicked, this, &WidgetCourseCalendar::slot_PButtonBackToday_clicked);
    connect(this, &WidgetCourseCalendar::signal_refresh_day_list_finished, this,
            &WidgetCourseCalendar::slot_set_today_checked);
    ui->SWAPlaceHolder->hide();
    buildPageGroup();
    ui->widgetPageNumber->hide();
    // The argument is the combo box index that the signal would pass; it is ignored, as the month
    // is read from the boxes.
    slot_refresh_day_list(0);
}

WidgetCourseCalendar::~WidgetCourseCalendar() = default;

void WidgetCourseCalendar::fillDateBoxes()
{
    // With a QListView of its own the popup follows the item rules of the style sheet, such as the
    // row height set in applyStyle.
    ui->CBoxYear->setView(new QListView(ui->CBoxYear));
    ui->CBoxMonth->setView(new QListView(ui->CBoxMonth));
    const QDate today = Clock::today();
    // The upper end is excluded. If kYearsShown were 10 and today in 2024, the box would offer
    // 2019 to 2028.
    for (int year = today.year() - kYearsShown / 2; year < today.year() + kYearsShown / 2; ++year)
        ui->CBoxYear->addItem(QString::number(year));
    ui->CBoxYear->setCurrentText(QString::number(today.year()));
    ui->CBoxMonth->setCurrentIndex(today.month() - 1);
}

void WidgetCourseCalendar::buildPageGroup()
{
    // Ids count from 0 and the form's button names from 1: id 0 is pushButton_1page.
    for (int id = 0; id < PagingWindow::kButtonCount; ++id)
        m_pageGroup->addButton(findChild<QPushButton *>(QStringLiteral("pushButton_%1page").arg(id + 1)), id);
    connect(m_pageGroup.get(), &QButtonGroup::idClicked, this,
            &WidgetCourseCalendar::slot_pushButtonPageNumber_clicked);
}

int WidgetCourseCalendar::weekdayOf(int year, int month, int day)
{
    return CalendarDays::dayOfWeek(year, month, day);
}

int WidgetCourseCalendar::daysInMonth(int year, int month)
{
    return CalendarDays::daysOfMonth(year, month);
}

QString WidgetCourseCalendar::monthBeginDate(const QString &year, int month)
{
    // The month is not padded with a zero: March 2024 gives "2024-3-01", and monthEndDate gives
    // "2024-3-31".
    return QStringLiteral("%1-%2-01").arg(year).arg(month);
}

QString WidgetCourseCalendar::monthEndDate(const QString &year, int month)
{
    return QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(daysInMonth(year.toInt(), month));
}

int WidgetCourseCalendar::shownYear() const
{
    return ui->CBoxYear->currentText().toInt();
}

int WidgetCourseCalendar::shownMonth() const
{
    return ui->CBoxMonth->currentIndex() + 1;
}

int WidgetCourseCalendar::todayIndex() const
{
    // The button index of today's day number in the month shown, which need not be today's month.
    // If weekdayOf gives 3 for the 1st, the 1st is at index 2 and the 15th at 15 + 3 - 2 = 16.
    return Clock::today().day() + weekdayOf(shownYear(), shownMonth(), 1) - 2;
}

void WidgetCourseCalendar::slot_refresh_day_list(int)
{
    askForMonth([this](const QJsonObject &obj) { slot_query_course_calendar_reply_finished(obj, nullptr); });
}

void WidgetCourseCalendar::askForMonth(const std::function<void(const QJsonObject &)> &apply)
{
    const QString year = ui->CBoxYear->currentText();
    // Each ask takes a new number, and the reply compares its own with the latest. If the user
    // moves on from month 4 to month 5 before the first reply, that reply finds a higher number
    // and is dropped, failure notice included. Full layouts and mere mark updates share this
    // counter.
    const int request = ++m_monthRequest;
    PlatformRequest("rms", "course", "queryDateList",
                    {{"uiId", QString::number(g_nUserId)},
                     {"beginDate", monthBeginDate(year, shownMonth())},
                     {"endDate", monthEndDate(year, shownMonth())}})
        .send(this, [this, request, apply](QJsonObject obj, void *) {
            if (request == m_monthRequest)
                apply(obj);
        });
}

void WidgetCourseCalendar::slot_query_course_calendar_reply_finished(QJsonObject obj, void *)
{
    if (ReplyNotice::showFailure(obj))
        return;
    // The layout must come before the signal: the click it triggers reads the day from the
    // button's text. After a failed reply the buttons keep their previous state.
    layoutMonth(marksOf(obj.value("body").toObject()));
    emit signal_refresh_day_list_finished();
}

QVector<int> WidgetCourseCalendar::marksOf(const QJsonObject &body)
{
    QVector<int> marks(kDaysInLongestMonth, 0);
    const auto mark = [&marks](const QJsonArray &dates, int weight) {
        for (const QJsonValue &date : dates) {
            const QStringList parts = date.toString().split('-');
            bool isNumber = false;
            // "2018-11-05" gives day 5 and so marks[4]. A date with fewer than three parts, or
            // whose third part is not a plain number, is skipped, and the range check keeps the
            // index within the vector. Year and month are not compared with those shown.
            const int day = parts.size() >= 3 ? parts.at(2).toInt(&isNumber) : 0;
            if (isNumber && day >= 1 && day <= kDaysInLongestMonth)
                marks[day - 1] += weight;
        }
    };
    mark(body.value("stuDateSet").toArray(), kStudentMark);
    mark(body.value("teacherDateSet").toArray(), kTeacherMark);
    return marks;
}

// Only the looks of the month's days: texts, the chosen day and the list stay.
void WidgetCourseCalendar::showMarks(const QVector<int> &marks)
{
    const int first = weekdayOf(shownYear(), shownMonth(), 1) - 1;
    const int days = daysInMonth(shownYear(), shownMonth());
    for (int day = 1; day <= days; ++day) {
        // Uses the same offset as layoutMonth, so both address the same button for a day. value()
        // gives 0, no course, for a missing entry.
        m_dayButtons.at(first + day - 1)
            ->setStyleSheet(CourseDayStyle::styleSheet(CourseDayStyle::ofMark(marks.value(day - 1))));
    }
}

void WidgetCourseCalendar::layoutMonth(const QVector<int> &marks)
{
    const int year = shownYear();
    const int month = shownMonth();
    const int first = weekdayOf(year, month, 1) - 1;
    const int days = daysInMonth(year, month);
    const QDate today = Clock::today();
    for (int i = 0; i < kDayButtons; ++i) {
        QPushButton *button = m_dayButtons.at(i);
        // With first at 2 and 30 days, buttons 2 to 31 carry the days 1 to 30. Those before and
        // after are emptied and disabled, so they cannot be clicked.
        if (i < first || i >= first + days) {
            button->setStyleSheet(CourseDayStyle::styleSheet(CourseDayStyle::Blank));
            button->setText(QString());
            button->setChecked(false);
            button->setEnabled(false);
            continue;
        }
        const int day = i - first + 1;
        const bool isToday = QDate(year, month, day) == today;
        // Today's button shows a character in place of its number; queryDayCourses turns it back
        // into the day.
        button->setText(isToday ? kToday : QString::number(day));
        button->setEnabled(true);
        button->setStyleSheet(CourseDayStyle::styleSheet(CourseDayStyle::ofMark(marks.value(day - 1))));
    }
    m_noDay->setChecked(true);
}

void WidgetCourseCalendar::slot_set_today_checked()
{
    // click() rather than setChecked(), because only a click emits idClicked and so starts the day
    // query. A disabled button ignores it: with today the 31st and a 30-day month shown, no day
    // gets chosen.
    if (QAbstractButton *day = m_dayGroup->button(todayIndex()); day && day != m_noDay)
        day->click();
    // From here on refreshToday does its work; before the first month was laid out it returns at
    // once.
    m_isTodaySelected = true;
}

void WidgetCourseCalendar::slot_bg_buttonClicked(int inx)
{
    m_chosenDay = inx;
    // Another day may have fewer pages than the last one, so each day starts at its first.
    m_currentPage = 1;
    queryDayCourses();
}

void WidgetCourseCalendar::queryDayCourses()
{
    const QAbstractButton *button = m_dayGroup->button(m_chosenDay);
    const QString text = button ? button->text() : QString();
    // Without a button, or with an empty text, the day is 0, which makes the date invalid and its
    // text empty.
    const int day = text == kToday ? Clock::today().day() : text.toInt();
    const QDate date(shownYear(), shownMonth(), day);
    // The default locale, which start-up makes Chinese: the desktop's own may be English.
    const QString heading = QLocale().toString(date, QStringLiteral("yyyy年MM月dd日  ddd"));
    ui->LabelDateChoose->setText(QStringLiteral("  ") + heading);
    const QString dateText = date.toString(QStringLiteral("yyyy-MM-dd"));
    // Quick clicks on days or pages can leave several queries running; only the reply to the last
    // one fills the list.
    const int request = ++m_dayRequest;
    PlatformRequest("rms", "course", "queryMyCourseList",
                    {{"uiId", QString::number(g_nUserId)},
                     {"cpiBeginDate", dateText},
                     {"cpiEndDate", dateText},
                     {"page", QString::number(m_currentPage)},
                     {"rows", QString::number(kCoursesPerPage)},
                     {"cjuType", "1,3,4"},
                     {"ciType", "1,2"}})
        .send(this, [this, request](QJsonObject obj, void *) {
            if (request == m_dayRequest)
                slot_query_my_course_list_reply_finished(obj, nullptr);
        });
}

void WidgetCourseCalendar::slot_query_my_course_list_reply_finished(QJsonObject obj, void *)
{
    if (ReplyNotice::showFailure(obj))
        return;
    const QJsonObject body = obj.value("body").toObject();
    const QJsonArray rows = body.value("rows").toArray();
    ui->courseList->setVisible(!rows.isEmpty());
    ui->SWAPlaceHolder->setVisible(rows.isEmpty());
    // The old cards go only after a successful reply, so a failed query leaves the previous list
    // on screen. The page total is stored before the page buttons are updated, as both calls at
    // the end work from it.
    clearCourseList();
    m_totalPages = JsonNumber::toInt(body.value("totalPages"));
    m_dayCourses.clear();
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        if (!CourseListTable::isListed(row))
            continue;
        m_dayCourses.append(CourseRecord::fromDayRow(row));
    }
    fillCourseList();
    checkCurrentPageButton();
    updatePageButtons();
}

void WidgetCourseCalendar::clearCourseList()
{
    // A card whose check-in dialog or class entry runs is only hidden here; it goes once
    // that has returned.
    for (int row = 0; row < ui->courseList->count(); ++row)
        RowKeeper::retire(ui->courseList->itemWidget(ui->courseList->item(row)), this);
    ui->courseList->clear();
}

void WidgetCourseCalendar::fillCourseList()
{
    for (const CourseRecord &record : qAsConst(m_dayCourses)) {
        // Created without a parent; setItemWidget below hands the card over to the list.
        auto *card = new widgetcalendarcourseitem;
        card->setCourse(record);
        if (g_pHomePage)
            connect(card, &widgetcalendarcourseitem::signal_SubMark, g_pHomePage,
                    &HomeWindow::slot_ShowMarkDialog_clicked);
        auto *item = new QListWidgetItem(ui->courseList);
        item->setSizeHint(card->size());
        ui->courseList->setItemWidget(item, card);
    }
}

void WidgetCourseCalendar::checkCurrentPageButton()
{
    // setChecked does not emit idClicked, so marking the current page does not start another
    // query.
    if (QAbstractButton *button = m_pageGroup->button(PagingWindow(m_currentPage, m_totalPages).checkedButton()))
        button->setChecked(true);
}

void WidgetCourseCalendar::updatePageButtons()
{
    PagingBar::show(PagingWindow(m_currentPage, m_totalPages), ui->widgetPageNumber, m_pageGroup.get(),
                    ui->labelPageCount);
}

// All paging passes through here. The chosen day stays, and the page limits the callers use come
// from the last successful day reply.
void WidgetCourseCalendar::goToPage(int page)
{
    m_currentPage = page;
    queryDayCourses();
}

void WidgetCourseCalendar::on_pushButtonFirstPage_clicked()
{
    goToPage(PagingWindow(m_currentPage, m_totalPages).firstPage());
}

void WidgetCourseCalendar::on_pushButtonPrevPage_clicked()
{
    goToPage(PagingWindow(m_currentPage, m_totalPages).previousPage());
}

void WidgetCourseCalendar::on_pushButton_NextPage_clicked()
{
    goToPage(PagingWindow(m_currentPage, m_totalPages).nextPage());
}

void WidgetCourseCalendar::on_pushButton_LastPage_clicked()
{
    goToPage(PagingWindow(m_currentPage, m_totalPages).lastPage());
}

void WidgetCourseCalendar::slot_pushButtonPageNumber_clicked(int index)
{
    const QAbstractButton *button = m_pageGroup->button(index);
    // The page is taken from the button's text, not its id, since the numbers shown depend on the
    // current page. Without a button the current page is asked for again.
    goToPage(button ? button->text().toInt() : m_currentPage);
}

void WidgetCourseCalendar::slot_PButtonBackToday_clicked(bool)
{
    const QDate today = Clock::today();
    const bool isYearToday = shownYear() == today.year();
    const bool isMonthToday = shownMonth() == today.month();
    // Today's month is already shown, so no month is requested: emitting the signal just makes
    // slot_set_today_checked click today, and nothing happens if today is checked already.
    if (isYearToday && isMonthToday) {
        const QAbstractButton *day = m_dayGroup->button(todayIndex());
        if (day && !day->isChecked())
            emit signal_refresh_day_list_finished();
        return;
    }
    // Both boxes change: only the month box's change asks for the month.
    const bool isOneRequest = !isYearToday && !isMonthToday;
    if (isOneRequest)
        disconnect(ui->CBoxYear, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &WidgetCourseCalendar::slot_refresh_day_list);
    // The year goes first, while its box is disconnected, so that the month box's request reads
    // the right year. From November 2023 to March 2024 this sends one request, for 2024-3. If only
    // one box differs, setting the other to its present value emits nothing, which again leaves
    // one request.
    ui->CBoxYear->setCurrentText(QString::number(today.year()));
    ui->CBoxMonth->setCurrentIndex(today.month() - 1);
    if (isOneRequest)
        connect(ui->CBoxYear, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &WidgetCourseCalendar::slot_refresh_day_list);
}

void WidgetCourseCalendar::refreshToday()
{
    if (!m_isTodaySelected)
        return;
    // A course added or deleted since changes the marks of today's month: they are read
    // again. Another month shown goes back to today's, which reads them anyway.
    const QDate today = Clock::today();
    if (shownYear() == today.year() && shownMonth() == today.month()) {
        // Applies showMarks instead of layoutMonth, which would take the check off the chosen day.
        askForMonth([this](const QJsonObject &obj) {
            if (!ReplyNotice::showFailure(obj))
                showMarks(marksOf(obj.value("body").toObject()));
        });
    }
    slot_PButtonBackToday_clicked(false);
    // If today was already checked, the call above asked for nothing, so the list is read again
    // here, at its current page. If it did click today, this query takes a newer number and the
    // click's reply is dropped.
    queryDayCourses();
}

void WidgetCourseCalendar::applyStyle()
{
    setStyleSheet(QStringLiteral("WidgetCourseCalendar{background:white;}"));
    // A subclass of QWidget paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    const QString box = QStringLiteral(
        "QComboBox{border:1px solid rgb(155,155,155);border-radius:4px;font:14px \"黑体\";color:%1;padding-left:8px;}"
        "QComboBox::drop-down{border:none;width:24px;}"
        "QComboBox::down-arrow{image:url(:/res/login/账户下拉.png);}"
        "QComboBox QAbstractItemView::item{height:34px;}"
        "QComboBox QAbstractItemView::item:selected{background:#2D9DFF;color:white;}");
    ui->CBoxYear->setStyleSheet(box.arg(QStringLiteral("#666666")));
    ui->CBoxMonth->setStyleSheet(box.arg(QStringLiteral("rgb(55,55,55)")));
    ui->PButtonBackToday->setStyleSheet(
        QStringLiteral("QPushButton{font:14px \"黑体\";color:#999999;border:none;background:transparent;}"));
    ui->WidgetWeek->setStyleSheet(QStringLiteral("QWidget#WidgetWeek{background:rgb(222, 222, 222);}"));
    for (QLabel *label : ui->WidgetWeek->findChildren<QLabel *>())
        label->setStyleSheet(QStringLiteral("font:14px \"黑体\";color:rgb(55, 55, 55);"));
    // The plain QWidget selector also reaches the day buttons inside a week; their own sheets set
    // border:none and so keep the line off them.
    for (QWidget *week : {ui->WidgetDay_1, ui->WidgetDay_2, ui->WidgetDay_3, ui->WidgetDay_4, ui->WidgetDay_5,
                          ui->WidgetDay_6})
        week->setStyleSheet(QStringLiteral("QWidget{border-bottom:1px solid #EAEAEA;}"));
    // Until a month is laid out the days keep the form's numbers, in grey.
    for (QPushButton *day : ui->WidgetLeft->findChildren<QPushButton *>(QRegularExpression("^PButtonDay_")))
        day->setStyleSheet(QStringLiteral(
            "QPushButton{font:14px \"黑体\";color:rgb(155,155,155);border:none;background:transparent;}"));
    ui->label_3->setStyleSheet(QStringLiteral("border-top:1px solid #EAEAEA;"));
    // The placeholder takes the name of the legend's icon; the left padding keeps the text clear
    // of it.
    const QString legend = QStringLiteral(
        "QLabel{font:12px \"黑体\";background:url(:/res/home_page/course_calendar/%1.png) no-repeat left center;"
        "padding-left:16px;}");
    ui->label->setStyleSheet(legend.arg(QStringLiteral("教师课程")));
    ui->label_2->setStyleSheet(legend.arg(QStringLiteral("学生课程")));
    ui->WidgetRight->setStyleSheet(QStringLiteral("QWidget{background:rgb(245,245,245);}"));
    ui->LabelDateChoose->setStyleSheet(QStringLiteral("color:rgb(69,69,69);font:18px \"黑体\";font-weight:400;"));
    ui->label_8->setStyleSheet(QStringLiteral("border-image:url(:/res/home_page/chat/chat_nill.png);"));
    ui->widgetPageNumber->setStyleSheet(QStringLiteral(
        "QPushButton{color:#666666;border:1px solid #e9e9e9;background:white;border-radius:5px;font:14px \"黑体\";}"
        "QPushButton:checked{color:white;background:#0097F0;border:none;}"
        "QLabel#label_13{font:10pt \"黑体\";color:rgb(155, 155, 155);}"
        "QLabel#labelPageCount, QLabel#label_16{color:rgb(102,102,102);font:14px \"黑体\";}"));
}
