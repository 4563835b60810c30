#pragma once

#include "core/CourseInfo.h"
#include "courses/FreeCourseOrders.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QButtonGroup;
namespace Ui { class WidgetSearchCourseList; }

// The course search page of the home window: the courses the platform finds for a text,
// eight a page in two columns of search rows, with the shared paging row. Reading a
// reply it enrols the user in the free courses found that the user is not in yet, by a
// free order each, and joins a course's chat room once its order succeeded. Only the
// reply to the latest request is shown; a row whose dialog or class entry runs outlives
// the rebuild that drops it.
class WidgetSearchCourseList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCoursesPerPage = 8;

    explicit WidgetSearchCourseList(QWidget *parent = nullptr);
    ~WidgetSearchCourseList() override;

    // Page 1 of the courses found for `text` (sent as it stands).
    void search(const QString &text);
    QString searchText() const { return m_text; }

signals:
    void Signal_ShowMask(bool bState);

private slots:
    void slot_search_course_list_reply_finished(QJsonObject obj, void *);
    void slot_Forward_ShowMark(bool bState);
    void slot_reply_bycourse(QJsonObject obj, void *);
    void slot_pushButtonPageNumber_clicked(int index);
    void on_pushButtonFirstPage_clicked();
    void on_pushButtonPrevPage_clicked();
    void on_pushButton_NextPage_clicked();
    void on_pushButton_LastPage_clicked();

private:
    void query(QJsonObject params);
    void queryPage();
    void orderFreeCourse(const CourseInfo &course);
    void updatePageButtons();
    void fillCourseList();
    void clearCourseList();
    void goToPage(int page);

    std::unique_ptr<Ui::WidgetSearchCourseList> ui;
    std::unique_ptr<QButtonGroup> m_pageGroup;   // pushButton_1page … _10page, ids 0 … 9
    QString m_text;
    int m_currentPage = 1;
    int m_totalPages = 0;
    QList<CourseInfo> m_courses;
    FreeCourseOrders m_freeOrders;
    int m_request = 0;     // the latest; replies to older ones are late
};
