#pragma once

#include "core/CourseInfo.h"
#include "courses/ClassEntry.h"

#include <QJsonObject>
#include <QPixmap>
#include <QWidget>

#include <memory>

class RowKeeper;
class StoredPicture;
namespace Ui { class WidgetSearchCourseListItem; }

// One course found by the course search page: poster, name, teacher and dates, and the
// buttons the user's relation to the course allows: buy and apply to join, or enter the
// classroom and the course's question-and-answer chat. The page retires rows through
// RowKeeper, so a row lives on while its buy dialog or class entry runs.
class WidgetSearchCourseListItem : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetSearchCourseListItem(const CourseInfo &course, QWidget *parent = nullptr);
    ~WidgetSearchCourseListItem() override;

    const CourseInfo &course() const { return m_course; }

signals:
    void signal_enter_course_answer_chat(int courseId);
    // True while a modal dialog of the row is open.
    void Signal_ShowMask(bool bState);
    // The course was bought.
    void signal_course_answer_list_added(int ciId);

private slots:
    void slot_GetCoverImg(QPixmap pix, void *);
    void on_pushButtonEnterQuestion_clicked();
    void on_pushButtonEnterClassroom_clicked();
    void on_pushButtonBuyCourse_clicked();
    void Solt_ColseShowMask();
    void on_pushButtonApplyJoin_clicked();
    void slot_PButtonJoin_reply(QJsonObject obj, void *);
    void slot_queryCpiListByCiId_reply_finished(QJsonObject obj, void *);
    void slot_clssrm_enter_finished();

private:
    void applyStyle();
    void showCourse();
    void showJoined();
    void showOpen();

    std::unique_ptr<Ui::WidgetSearchCourseListItem> ui;
    RowKeeper *m_keeper;       // child
    StoredPicture *m_cover;    // child
    CourseInfo m_course;
    ClassEntry m_entry;
};
