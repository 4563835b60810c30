#pragma once

#include "courses/ClassEntry.h"
#include "courses/CourseCheckIn.h"
#include "courses/CourseRecord.h"

#include <QJsonObject>
#include <QPixmap>
#include <QWidget>

#include <memory>

class RowKeeper;
class StoredPicture;
namespace Ui { class WidgetCourseListItem; }

// One course of the my-course list: cover with a progress badge, name, teacher and
// dates, the ways into the classroom and the course's question-and-answer chat, the
// daily check-in for a student, and edit and delete for its teacher while the course
// allows them. An edit updates the row itself; a deletion asks the list to reload. The
// list retires rows through RowKeeper, so a row lives on while one of its dialogs or its
// class entry runs.
class WidgetCourseListItem : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetCourseListItem(QWidget *parent = nullptr);
    ~WidgetCourseListItem() override;

    void setCourseInfo(const CourseRecord &record);
    const CourseRecord &course() const { return m_course; }

signals:
    void signal_enter_course_answer_chat(int courseId);
    // The course of that id was deleted.
    void signal_modify_course_complete(int ciId);
    // True before a modal dialog of the row opens, false after it closed.
    void signal_SubMark(bool bState);

private slots:
    void slot_GetCoverImg(QPixmap pix, void *);
    void on_pushButtonClock_clicked();
    void slot_clock_course_reply_finished(QJsonObject obj, void *);
    void on_pushButtonEnterQuestion_clicked();
    void on_pushButtonEnterClassroom_clicked();
    void on_pushButtonEditCourse_clicked();
    void on_pushButtonDeleteCourse_clicked();
    void slot_reply_course_delete(QJsonObject obj, void *);
    void slot_queryCpiListByCiId_reply_finished(QJsonObject obj, void *);
    void slot_reply_query_punch_info(QJsonObject obj, void *);
    void slot_clssrm_enter_finished();

private:
    void applyStyle();
    void showTexts();
    void showTeacherButtons();

    std::unique_ptr<Ui::WidgetCourseListItem> ui;
    RowKeeper *m_keeper;     // child
    StoredPicture *m_cover;  // child
    CourseRecord m_course;
    CourseCheckIn m_checkIn;
    ClassEntry m_entry;
};
