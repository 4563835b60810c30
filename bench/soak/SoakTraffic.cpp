#include "SoakTraffic.h"

const SoakTraffic::Kind SoakTraffic::kKinds[] = {
    {"stroke", 3000, false}, {"words", 60000, false}, {"page", 60000, false},  {"undo", 30000, false},
    {"clear", 120000, false}, {"chat", 30000, true},   {"chatpic", 120000, true},
};

std::vector<SoakTraffic::Command> SoakTraffic::due(qint64 elapsedMs)
{
    std::vector<Command> commands;
    for (int k = 0; k < kKindCount; ++k) {
        const Kind &kind = kKinds[k];
        const qint64 periodMs = kind.busyPeriodMs / m_rateFactor;
        // Kinds start staggered by a share of their period, so that they do not all fall
        // on one tick.
        while ((m_given[k] + 1) * periodMs + periodMs * k / kKindCount <= elapsedMs) {
            const qint64 n = ++m_given[k];
            // A page turn shows the two pages in turn.
            const qint64 argument = kind.word == QByteArray("page") ? 1 + n % 2 : n;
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
