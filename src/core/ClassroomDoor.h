#pragma once

#include <QObject>

// The way into a live classroom for the windows that the classroom itself opens, the
// chats: a classroom card of a chat and a chat's temporary classroom knock here. The
// classroom's entrance (ClassroomEntrance) stands behind the door, put there when the
// program is put together (ClientAssembly::install). A click makes one with forCaller();
// it owns itself and goes after its attempt, so connect its signals with the caller as
// context: they reach nobody once the caller is gone.
class ClassroomDoor : public QObject
{
    Q_OBJECT
public:
    using Maker = ClassroomDoor *(*)(QObject *caller);

    // A new entrance for `caller`, owned by itself. The program ends when nothing stands
    // behind the door: a client put together without its classroom cannot go on.
    static ClassroomDoor *forCaller(QObject *caller);
    static void setMaker(Maker maker);

    // Before entering a temporary classroom: 1 friend chat, 2 course chat.
    virtual void setCourseId(int kind) = 0;
    // The course's lesson `cpiId` (-1 for a temporary classroom, which has none).
    virtual void enterByCourse(int ciId, int cpiId, bool Temporary, int partnerId) = 0;

signals:
    // Once per attempt: the caller's enter control may work again, after a failure was
    // shown or right before the classroom runs.
    void signal_clssrm_enter_finished();
    // Once the attempt has returned whole: after the failure notice or the classroom closed.
    void signal_entry_over();

protected:
    explicit ClassroomDoor(QObject *parent = nullptr);
};
