#pragma once

#include "classroom/ClassroomJoinInfo.h"
#include "core/ClassroomDoor.h"

#include <QJsonObject>
#include <QPointer>

struct CoursePeriodInfo;

// The one road into a live classroom. A course card, a message-centre item or a chat
// makes one per click (naming itself as the caller) and calls one of the two entries.
// The entrance asks for the lessons when it must, joins the class on the platform, runs
// the classroom window modally and deletes it when it returns.
// signal_clssrm_enter_finished says once per attempt that the caller's enter control
// may work again: after a failure was shown, or right before the classroom runs.
// signal_entry_over follows once the attempt has returned whole: after the failure
// notice closed, or after the classroom closed.
//
// The caller is no parent: it may be deleted while the classroom runs (a login
// elsewhere deletes the home window from inside the classroom's loop, a chat row is
// replaced), and the entrance must outlive the classroom it runs. A click makes one
// with forCaller(), owned by itself. Connect its signals with the caller as context, so
// that they reach nobody once the caller is gone. A caller gone before the classroom
// opens ends the attempt quietly: no notice, no classroom. The chats reach it through
// the ClassroomDoor of core, whose signals these are.
class ClassroomEntrance : public ClassroomDoor
{
    Q_OBJECT
public:
    explicit ClassroomEntrance(QObject *caller);
    // A new entrance, a child of the application, that deletes itself (later) after
    // signal_entry_over.
    static ClassroomEntrance *forCaller(QObject *caller);

    // Only the chat page calls it, before entering a temporary classroom:
    // 1 friend chat, 2 course chat.
    void setCourseId(int kind) override;
    void enterByCourse(int ciId, int cpiId, bool Temporary, int partnerId) override;
    void joinClass(int ciId, const CoursePeriodInfo &lesson, bool Temporary);

    const ClassroomJoinInfo &joinInfo() const { return m_JoinInfo; }

public slots:
    void slot_queryCpiListByCiId_reply_finished(QJsonObject obj, void *);
    void slot_joinClass_reply(QJsonObject obj, void *);

private:
    void postJoin();
    // Ends the attempt: both signals.
    void endAttempt();

    QPointer<QObject> m_caller;
    int m_EntryKind = 0;
    int m_PendingPartner = -1;
    ClassroomJoinInfo m_JoinInfo;
};
