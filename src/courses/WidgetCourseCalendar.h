#pragma once

#include "core/DayButtons.h"
#include "courses/CourseRecord.h"

#include <QJsonObject>

#include <functional>
#include <QList>
#include <QVector>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QPushButton;
namespace Ui { class WidgetCourseCalendar; }

// The course calendar page of the home window: one month with the days marked on which
// the user teaches (red) or attends (yellow) a course, and the chosen day's courses,
// four cards to a page. It asks the platform for the marked days of the month shown
// (course/queryDateList) and for one page of a day's courses (course/queryMyCourseList);
// only the reply to the latest request of each kind is applied. Today comes from Clock.
class WidgetCourseCalendar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDayButtons = DayButtons::kCount;
    static constexpr int kCoursesPerPage = 4;
    static constexpr int kYearsShown = 100;

    explicit WidgetCourseCalendar(QWidget *parent = nullptr);
    ~WidgetCourseCalendar() override;

    // Back to today's month and day, and the chosen day's current page asked for again;
    // nothing before the page has chosen a day by itself.
    void refreshToday();

    // 1 = Monday … 7 = Sunday (Zeller's congruence).
    static int weekdayOf(int year, int month, int day);
    // 28 … 31; 0 for a month outside 1 … 12.
    static int daysInMonth(int year, int month);
    // The month request's two dates: "2024-3-01" and "2024-3-31" (no leading zero in the
    // month, as the platform reads them).
    static QString monthBeginDate(const QString &year, int month);
    static QString monthEndDate(const QString &year, int month);

signals:
    void signal_refresh_day_list_finished();

private slots:
    void slot_bg_buttonClicked(int inx);
    void slot_pushButtonPageNumber_clicked(int index);
    void slot_PButtonBackToday_clicked(bool bState);
    void slot_refresh_day_list(int index);
    void slot_query_course_calendar_reply_finished(QJsonObject obj, void *);
    void slot_query_my_course_list_reply_finished(QJsonObject obj, void *);
    void slot_set_today_checked();
    void on_pushButtonFirstPage_clicked();
    void on_pushButtonPrevPage_clicked();
    void on_pushButton_NextPage_clicked();
    void on_pushButton_LastPage_clicked();

private:
    void applyStyle();
    void fillDateBoxes();
    void buildPageGroup();
    int shownYear() const;
    int shownMonth() const;
    // The button index of today's day number in the month shown.
    int todayIndex() const;
    void layoutMonth(const QVector<int> &marks);
    void showMarks(const QVector<int> &marks);
    // The 31 marks of a month reply's body: 1 attended, 2 taught, 3 both.
    static QVector<int> marksOf(const QJsonObject &body);
    // Asks for the marked days of the month shown; only the latest request's reply is
    // applied.
    void askForMonth(const std::function<void(const QJsonObject &)> &apply);
    void queryDayCourses();
    void goToPage(int page);
    void clearCourseList();
    void fillCourseList();
    void checkCurrentPageButton();
    void updatePageButtons();

    std::unique_ptr<Ui::WidgetCourseCalendar> ui;
    QList<QPushButton *> m_dayButtons;               // PButtonDay_1 … PButtonDay_42
    QButtonGroup *m_dayGroup;                        // child; ids 0 … 41, 42 the hidden button
    QPushButton *m_noDay;                            // child, never shown
    std::unique_ptr<QButtonGroup> m_pageGroup;       // pushButton_1page … _10page, ids 0 … 9
    int m_chosenDay = 0;                             // index of the day button listed
    int m_currentPage = 1;
    int m_totalPages = 0;
    bool m_isTodaySelected = false;                  // the page chose a day by itself once
    QList<CourseRecord> m_dayCourses;
    int m_monthRequest = 0;                          // the latest of each kind; older replies are late
    int m_dayRequest = 0;
};
