/*
 * Keeps one enter and leave time per member and judges them against a class period. enter opens a
 * record, leave and recordTimes update its end, and the queries read it. m_Present is a snapshot
 * replaced by startClass and recordTimes; for members in it, onlineSeconds and leaveState use the
 * current time instead of the stored leave time.
 */
#include "classroom_tools/MemberPresence.h"

namespace {

// Both bounds are excluded by a whole second: with begin 10:00:00, 10:00:00 is outside and
// 10:00:01 inside. An invalid time makes secsTo return 0, hence false.
bool isStrictlyBetween(const QDateTime &time, const QDateTime &begin, const QDateTime &end)
{
    return begin.secsTo(time) >= 1 && time.secsTo(end) >= 1;
}

} // namespace

void MemberPresence::enter(int userId, const QDateTime &now)
{
    // Entering again keeps the first enter time.
    if (!m_Times.contains(userId))
        m_Times.insert(userId, {now, now});
}

void MemberPresence::leave(int userId, const QDateTime &now)
{
    const auto times = m_Times.find(userId);
    if (times != m_Times.end() && times->leaveTime.secsTo(now) >= 1)
        times->leaveTime = now;
}

void MemberPresence::startClass(const QSet<int> &present, int ownUserId, const QDateTime &now)
{
    m_Present = present;
    // The own user stays in the snapshot but gets no record here.
    for (int userId : present) {
        if (userId != ownUserId)
            enter(userId, now);
    }
}

void MemberPresence::reset()
{
    m_Times.clear();
    m_Present.clear();
}

int MemberPresence::onlineSeconds(int userId, const QDateTime &now) const
{
    const auto times = m_Times.constFind(userId);
    if (times == m_Times.constEnd())
        return 0;
    return int(times->enterTime.secsTo(m_Present.contains(userId) ? now : times->leaveTime));
}

int MemberPresence::leaveState(int userId, const QDateTime &begin, const QDateTime &end, const QDateTime &now) const
{
    const auto times = m_Times.constFind(userId);
    if (times == m_Times.constEnd())
        return 3;
    const QDateTime left = m_Present.contains(userId) ? now : times->leaveTime;
    if (isStrictlyBetween(left, begin, end))
        return 2;
    // For a period from 10:00 to 10:45, leaving at 9:50 gives 1, at 10:30 gives 2; exactly 10:00
    // fails both tests and gives 3.
    if (left.secsTo(begin) >= 1)
        return 1;
    return 3;
}

MemberPresence::LeaveCounts MemberPresence::recordTimes(const QSet<int> &present, const QDateTime &begin,
                                                        const QDateTime &end, const QDateTime &now)
{
    m_Present = present;
    // Must precede the counting: a member still present then counts as an early leaver if now lies
    // inside the period.
    for (int userId : present) {
        const auto times = m_Times.find(userId);
        if (times != m_Times.end())
            times->leaveTime = now;
    }
    LeaveCounts counts;
    for (const PresenceTimes &times : qAsConst(m_Times)) {
        counts.earlyLeavers += isStrictlyBetween(times.leaveTime, begin, end) ? 1 : 0;
        counts.lateComers += isStrictlyBetween(times.enterTime, begin, end) ? 1 : 0;
    }
    return counts;
}

bool MemberPresence::isLateComer(int userId, const QDateTime &begin, const QDateTime &end) const
{
    const auto times = m_Times.constFind(userId);
    return times == m_Times.constEnd() || isStrictlyBetween(times->enterTime, begin, end);
}
