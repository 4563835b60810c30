#pragma once

#include "classroom/ClassroomEntrance.h"
#include "core/CoursePeriodInfo.h"
#include "core/PlatformRequest.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;
class RowKeeper;

// The road from a course widget's "进入教室" into the classroom: the lesson request, the
// usable lessons, the teacher's choice among several, and the hand-over of the lesson to
// a ClassroomEntrance. Each entering widget owns one and calls it from its own slots:
//
//     on_pushButtonEnterClassroom_clicked:     m_entry.start(button, ciId, tiId).send(this, &W::slot_queryCpiListByCiId_reply_finished);
//     slot_queryCpiListByCiId_reply_finished:  m_entry.takeLessons(obj, this, &W::slot_clssrm_enter_finished);
//     slot_clssrm_enter_finished:              m_entry.finish();
//
// The enter button is disabled from the click until the entry has ended, so one entry
// runs at a time. The widget's row keeper (when it has one) is held for as long as the
// entry runs, classroom included.
class ClassEntry
{
public:
    // The widget's mask signal: true before the lesson choice runs, false after.
    using MaskSignal = std::function<void(bool)>;

    explicit ClassEntry(MaskSignal mask, RowKeeper *keeper = nullptr);
    ~ClassEntry();

    // The click on `enterButton`: the button is disabled; returns the lesson request of
    // the course for the widget to send to its reply slot.
    PlatformRequest start(QAbstractButton *enterButton, int ciId, int tiId);

    // The lesson reply. Shows what failed, or chooses a lesson and hands it to a new
    // ClassroomEntrance with `widget` as its caller, whose end reaches `finishedSlot`.
    // The notices and the choice run modally: when `widget` (which owns this entry) is
    // deleted meanwhile, nothing more happens.
    template <typename Widget>
    void takeLessons(const QJsonObject &reply, Widget *widget, void (Widget::*finishedSlot)())
    {
        const std::optional<CoursePeriodInfo> lesson = chooseLesson(reply, widget);
        if (!lesson)
            return;
        auto *entrance = ClassroomEntrance::forCaller(widget);
        QObject::connect(entrance, &ClassroomEntrance::signal_clssrm_enter_finished, widget, finishedSlot);
        handOver(entrance, widget, *lesson);
    }

    // The entrance ended the entry: the button works again.
    void finish();

    bool isRunning() const { return m_isRunning; }
    // The usable lessons of the last successful reply, in reply order.
    const QList<CoursePeriodInfo> &lessons() const { return m_lessons; }

    // The usable lessons of a reply's `body`: every lesson but the frozen ones.
    static QList<CoursePeriodInfo> usableLessons(const QJsonObject &reply);

private:
    // The lesson to hand over; none when the entry ended here (a failure, no lesson, the
    // choice cancelled), the button then enabled, or when `owner` went meanwhile.
    std::optional<CoursePeriodInfo> chooseLesson(const QJsonObject &reply, const QObject *owner);
    std::optional<CoursePeriodInfo> askTeacher(const QObject *owner);
    void handOver(ClassroomEntrance *entrance, const QObject *owner, const CoursePeriodInfo &lesson);
    void endHere();
    void releaseKeeper();

    QPointer<QAbstractButton> m_enterButton;
    MaskSignal m_mask;
    QPointer<RowKeeper> m_keeper;
    int m_ciId = 0;
    int m_tiId = 0;
    bool m_isRunning = false;
    bool m_isKeeperHeld = false;
    QList<CoursePeriodInfo> m_lessons;
};
