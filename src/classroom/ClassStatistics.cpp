/*
 * Keeps totals beside per-member counts and sets, so a member's second trophy raises the total but
 * not the members.
 */
#include "classroom/ClassStatistics.h"

void ClassStatistics::countHandUp(int userId, bool hasRow)
{
    ++m_HandUps;
    ++m_HandUpTimes[userId];
    if (hasRow)
        m_HandUpUsers.insert(userId);
}

void ClassStatistics::countTrophy(int userId)
{
    ++m_Trophies;
    ++m_TrophyTimes[userId];
    m_TrophyUsers.insert(userId);
}

void ClassStatistics::reset()
{
    *this = ClassStatistics();
}
