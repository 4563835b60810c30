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
namespace Ui { class widgetcalendarcourseitem; }

// The card of one of the user's courses in the calendar's day list: cover with a state
// badge, name, teacher, dates, the daily check-in, and the ways into the classroom and
// into the course's question-and-answer chat. The calendar retires cards through
// RowKeeper, so a card lives on while its check-in dialog or class entry runs.
class widgetcalendarcourseitem : public QWidget
{
    Q_OBJECT
public:
    explicit widgetcalendarcourseitem(QWidget *parent = nullptr);
    ~widgetcalendarcourseitem() override;

    void setCourse(const CourseRecord &record);
    const CourseRecord &course() const { return m_course; }

signals:
    void signal_enter_course_answer_chat(int courseId);
    // True before a modal dialog of the card opens, false after it closed.
    void signal_SubMark(bool bState);

private slots:
    void slot_GetCoverImg(QPixmap pix, void *);
    void on_pushButtonClock_clicked();
    void slot_clock_course_reply_finished(QJsonObject obj, void *);
    void on_pushButtonEnterClassroom_clicked();
    void on_pushButtonEnterQuestion_clicked();
    void slot_queryCpiListByCiId_reply_finished(QJsonObject obj, void *);
    void slot_reply_query_punch_info(QJsonObject obj, void *);
    void slot_clssrm_enter_finished();

private:
    void applyStyle();
    void showBadge();
    void showCover(const QPixmap &cover);

    std::unique_ptr<Ui::widgetcalendarcourseitem> ui;
    RowKeeper *m_keeper;           // child
    StoredPicture *m_cover;        // child
    CourseRecord m_course;
    CourseCheckIn m_checkIn;
    ClassEntry m_entry;
};
