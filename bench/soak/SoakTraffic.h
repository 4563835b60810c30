#pragma once

#include <QByteArray>

#include <vector>

// The traffic of a soak class at a multiple of a busy class's rate (twenty by default). A
// busy class (what a lively lesson of one teacher and a few students makes): the teacher
// draws a stroke every 3 s, writes a words picture and turns a page every minute, undoes
// every 30 s and clears every 2 minutes; each member writes a chat message every 30 s and
// sends a picture every 2 minutes. The runner asks at each tick what came due since the
// last.
class SoakTraffic
{
public:
    static constexpr int kDefaultRateFactor = 20;

    struct Command
    {
        int member; // 0 the teacher, then the students
        QByteArray line;
    };

    SoakTraffic(int members, int rateFactor) : m_members(members), m_rateFactor(rateFactor > 0 ? rateFactor : 1) {}

    // The commands due by `elapsedMs` that were not given yet, in time order per kind.
    std::vector<Command> due(qint64 elapsedMs);

private:
    struct Kind
    {
        const char *word;
        qint64 busyPeriodMs; // in a busy class
        bool isEveryMember;
    };
    static const Kind kKinds[];
    static constexpr int kKindCount = 7;

    const int m_members;
    const int m_rateFactor;
    qint64 m_given[kKindCount] = {}; // occurrences given of each kind
};
