#pragma once

#include <QByteArray>

#include <vector>

// The traffic of a soak class at a multiple of a busy class's rate (twenty by default). A
// busy class (what a lively lesson of one teacher and a few students makes): the teacher
// draws a stroke every 3 s, writes a words picture and turns a page every minute, undoes
// every 30 s, clears every 2 minutes and puts an answer card every 5 minutes; each member
// writes a chat message every 30 s and sends a picture every 2 minutes; and every member's
// clock moves a minute ahead each minute, so that the class clock runs through hours of
// lesson. The runner asks at each tick what came due since the last.
class SoakTraffic
{
public:
    static constexpr int kDefaultRateFactor = 20;
    // How far a "later" moves a member's clock, seconds.
    static constexpr int kClockStepSeconds = 60;

    struct Command
    {
        int member; // 0 the teacher, then the students
        QByteArray line;
    };

    SoakTraffic(int members, int rateFactor) : m_members(members), m_rateFactor(rateFactor > 0 ? rateFactor : 1) {}

    // The commands due by `elapsedMs` that were not given yet, in time order per kind.
    std::vector<Command> due(qint64 elapsedMs);

    // Answer cards put so far.
    int questionsPut() const;
    // How far every member's clock was moved ahead so far, seconds.
    qint64 clockMovedSeconds() const;

private:
    // What follows a command's word.
    enum class Argument { Occurrence, PageInTurn, ClockStep };
    struct Kind
    {
        const char *word;
        qint64 busyPeriodMs; // in a busy class
        bool isEveryMember;
        Argument argument;
    };
    static const Kind kKinds[];
    static constexpr int kKindCount = 9;

    qint64 givenOf(const char *word) const;

    const int m_members;
    const int m_rateFactor;
    qint64 m_given[kKindCount] = {}; // occurrences given of each kind
};
