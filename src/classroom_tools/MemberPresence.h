#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>

// When a member was in the room while a class ran; the leave time only moves forward.
struct PresenceTimes
{
    QDateTime enterTime;
    QDateTime leaveTime;
};

// The presence records of a class: first entry and last leaving per member, and the
// students present at the last count. Every rule takes the time from its caller, and
// compares in whole seconds: "strictly between" a begin and an end means at least one
// second after the begin and one before the end.
class MemberPresence
{
public:
    struct LeaveCounts
    {
        int earlyLeavers = 0;  // left strictly inside the lesson's window
        int lateComers = 0;    // came strictly inside it
    };

    // A member entered: the first entry of the class counts, later ones change nothing.
    void enter(int userId, const QDateTime &now);
    // A member left: the leave time moves forward to `now` by a second or more.
    void leave(int userId, const QDateTime &now);
    // Takes `present` as the members present now; those without a record, but the own
    // user, get one.
    void startClass(const QSet<int> &present, int ownUserId, const QDateTime &now);
    void reset();

    int onlineSeconds(int userId, const QDateTime &now) const;
    // Where the last leaving (now, while present) lies: 1 before `begin`, 2 strictly
    // between, 3 after `end`, on either edge, or without a record.
    int leaveState(int userId, const QDateTime &begin, const QDateTime &end, const QDateTime &now) const;
    // Closes the records of the present members at `now`, then counts over all records.
    LeaveCounts recordTimes(const QSet<int> &present, const QDateTime &begin, const QDateTime &end,
                            const QDateTime &now);
    // Whether the member came strictly inside the window; true without a record.
    bool isLateComer(int userId, const QDateTime &begin, const QDateTime &end) const;
    QHash<int, PresenceTimes> times() const { return m_Times; }

private:
    QHash<int, PresenceTimes> m_Times;
    QSet<int> m_Present;
};
