#pragma once

#include <QHash>
#include <QSet>

// What a running class counts for its end-of-class report: trophies and hand-ups (in
// total, per member and the members concerned), documents shared and media started.
// Everything is zero until counted and again after reset().
class ClassStatistics
{
public:
    // A hand-up of a member without row counts in the totals, not among the members.
    void countHandUp(int userId, bool hasRow);
    void countTrophy(int userId);
    void countDocument() { ++m_Documents; }
    void countMedia() { ++m_Media; }
    void reset();

    int handUps() const { return m_HandUps; }
    int handUpsOf(int userId) const { return m_HandUpTimes.value(userId); }
    int handUpMembers() const { return m_HandUpUsers.size(); }
    int trophies() const { return m_Trophies; }
    int trophiesOf(int userId) const { return m_TrophyTimes.value(userId); }
    int trophyMembers() const { return m_TrophyUsers.size(); }
    int documents() const { return m_Documents; }
    int media() const { return m_Media; }

private:
    int m_HandUps = 0;
    QHash<int, int> m_HandUpTimes;
    QSet<int> m_HandUpUsers;
    int m_Trophies = 0;
    QHash<int, int> m_TrophyTimes;
    QSet<int> m_TrophyUsers;
    int m_Documents = 0;
    int m_Media = 0;
};
