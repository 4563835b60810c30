#include "classroom/PingReply.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// The input is what the ping program wrote to its standard output.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray output(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const double ms = PingReply::replyMs(output);
    if (ms < 0 && ms != -1)
        __builtin_trap(); // a reply time is never negative; -1 alone means none
    static const QStringList qualities{QStringLiteral("优"), QStringLiteral("良"), QStringLiteral("中"),
                                       QStringLiteral("差")};
    if (!qualities.contains(PingReply::quality(ms)))
        __builtin_trap();
    return 0;
}
