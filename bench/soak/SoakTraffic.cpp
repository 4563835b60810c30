/*
 * Turns elapsed time into member commands. The occurrences given so far are the only state that
 * changes, so a late tick catches up on all it missed and a repeated one adds nothing. The totals
 * are read back from the same counts, so they tell what was handed out, not what members carried
 * out.
 */
#include "SoakTraffic.h"

#include <cstring>

const SoakTraffic::Kind SoakTraffic::kKinds[] = {
    {"stroke", 3000, false, Argument::Occurrence},     {"words", 60000, false, Argument::Occurrence},
    {"page", 60000, false, Argument::PageInTurn},      {"undo", 30000, false, Argument::Occurrence},
    {"clear", 120000, false, Argument::Occurrence},    {"question", 300000, false, Argument::Occurrence},
    {"chat", 30000, true, Argument::Occurrence},       {"chatpic", 120000, true, Argument::Occurrence},
    {"later", 60000, true, Argument::ClockStep},
};

std::vector<SoakTraffic::Command> SoakTraffic::due(qint64 elapsedMs)
{
    std::vector<Command> commands;
    for (int k = 0; k < kKindCount; ++k) {
        const Kind &kind = kKinds[k];
        // At rate 20 a stroke comes every 150 ms; "words", second in the table, has a 3000 ms
        // period and a 333 ms stagger, so its first falls due at 3333 ms.
        const qint64 periodMs = kind.busyPeriodMs / m_rateFactor;
        // Kinds start staggered by a share of their period, so that they do not all fall
        // on one tick.
        while ((m_given[k] + 1) * periodMs + periodMs * k / kKindCount <= elapsedMs) {
            // Occurrences count from 1, so the first page turn goes to page 2.
            const qint64 n = ++m_given[k];
            // A page turn shows the two pages in turn.
            const qint64 argument = kind.argument == Argument::PageInTurn  ? 1 + n % 2
                                    : kind.argument == Argument::ClockStep ? kClockStepSeconds
                                                                           : n;
            const QByteArray line = QByteArray(kind.word) + ' ' + QByteArray::number(argument);
            if (!kind.isEveryMember) {
                commands.push_back({0, line});
                continue;
            }
            for (int member = 0; member < m_members; ++member)
                commands.push_back({member, line});
        }
    }
    return commands;
}

qint64 SoakTraffic::givenOf(const char *word) const
{
    for (int k = 0; k < kKindCount; ++k) {
        if (std::strcmp(kKinds[k].word, word) == 0)
            return m_given[k];
    }
    return 0;
}

int SoakTraffic::questionsPut() const
{
    return int(givenOf("question"));
}

qint64 SoakTraffic::clockMovedSeconds() const
{
    // An occurrence given to all members counts once, so this is each clock's own move, not their
    // sum.
    return givenOf("later") * kClockStepSeconds;
}
