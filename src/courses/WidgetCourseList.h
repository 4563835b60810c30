#pragma once

#include "courses/CourseRecord.h"

#include <QJsonObject>
#include <QString>
#include <QVector>
#include <QWidget>

#include <memory>

class QButtonGroup;
namespace Ui { class WidgetCourseList; }

// The page of the courses the user teaches, assists or attends: eight a page in two
// columns of my-course rows, under the home window's status and type filters, with the
// shared paging row. It loads the first time the user opens it, again after a course was
// made and, with the filters, after a row reports a deleted course. Only the reply to the
// latest request is shown; a row whose dialog or class entry runs outlives the rebuild
// that drops it.
class WidgetCourseList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCoursesPerPage = 8;

    explicit WidgetCourseList(QWidget *parent = nullptr);
    ~WidgetCourseList() override;

    // Page 1 with the filters of the two texts ("全部", "进行中", "未开始", "已结束"; "全部",
    // "教师课程", "学生课程").
    void setFilter(const QString &status, const QString &type);
    // Page 1 without filters, on the first call only.
    void loadOnce();
    // Page 1 without filters.
    void reload();

    int typeFilter() const { return m_type; }
    int statusFilter() const { return m_status; }

    // The filter codes of the texts; a text it does not know leaves the code as it was.
    static int typeCodeOf(const QString &text, int current);
    static int statusCodeOf(const QString &text, int current);

signals:
    // A row's course was deleted: first the course, so the lists that hold it drop it,
    // then the reload the list page asks for.
    void signal_course_deleted(int ciId);
    void signal_update_calendar();

private slots:
    void slot_init();
    void slot_query_my_course_list_reply_finished(QJsonObject obj, void *);
    void slot_refresh_table_widget();
    void slot_remove_deleted_course(int ciId);
    void slot_pushButtonPageNumber_clicked(int index);
    void on_pushButtonFirstPage_clicked();
    void on_pushButtonPrevPage_clicked();
    void on_pushButton_NextPage_clicked();
    void on_pushButton_LastPage_clicked();

private:
    enum class Filters { Left, Sent };

    void applyStyle();
    void applyFilterTexts(const QString &status, const QString &type);
    void queryCurrentPage();
    void query(int page, Filters filters);
    void updatePageButtons();
    void goToPage(int page);
    void clearTable();

    std::unique_ptr<Ui::WidgetCourseList> ui;
    std::unique_ptr<QButtonGroup> m_pageGroup;   // pushButton_1page … _10page, ids 0 … 9
    QVector<CourseRecord> m_courses;
    bool m_isLoaded = false;
    int m_currentPage = 1;
    int m_totalPages = 0;
    int m_type = 0;        // 0 all, 1 taught by the user, 2 taught by another
    int m_status = 0;      // 0 all, else the CourseProgress listed
    int m_request = 0;     // the latest; replies to older ones are late
};
