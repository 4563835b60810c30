#pragma once

#include <QByteArray>
#include <QString>

// The network quality of the classroom's bottom bar from the output of one ping of the
// media server: the reply time after "时间=" (the Chinese output) or "time=" (this
// system's), read up to the "ms" behind it, sorted into "优", "良", "中" or "差".
class PingReply
{
public:
    // The reply time in milliseconds, or -1 when the output holds none (no reply, lost
    // echo, the ping program missing). A reply "<1ms" counts as 0; a time that is no
    // number reads as 0.
    static double replyMs(const QByteArray &output);

    // "优" up to 25 ms, "良" up to 75, "中" up to 225, "差" above that or without a reply.
    static QString quality(double replyMs);
    static QString qualityOf(const QByteArray &output) { return quality(replyMs(output)); }
};
