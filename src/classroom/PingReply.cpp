#include "PingReply.h"

#include <QStringList>
#include <QTextCodec>

namespace {

// The ping program writes in the console's code page: GBK on a Chinese system, plain
// ASCII (which GBK reads alike) on this one.
QString decoded(const QByteArray &output)
{
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    QString text = gbk ? gbk->toUnicode(output) : QString::fromLocal8Bit(output);
    return text.remove(QStringLiteral("\r\n"));
}

// The whole milliseconds between `marker` and the next "ms" ("25.4" reads 25, a text that
// is no number 0); false when either is missing.
bool timeAfter(const QString &text, const QString &marker, double &ms)
{
    const int start = text.indexOf(marker);
    if (start < 0)
        return false;
    const int from = start + marker.size();
    const int end = text.indexOf(QStringLiteral("ms"), from);
    if (end < 0)
        return false;
    const QString time = text.mid(from, end - from).trimmed();
    int digits = 0;
    while (digits < time.size() && time.at(digits).isDigit())
        ++digits;
    ms = time.left(digits).toInt();
    return true;
}

} // namespace

double PingReply::replyMs(const QByteArray &output)
{
    const QString text = decoded(output);
    double ms = 0;
    for (const QString &marker : {QStringLiteral("时间="), QStringLiteral("time=")}) {
        if (timeAfter(text, marker, ms))
            return ms;
    }
    // A reply within a millisecond is written "<1ms": the best there is, not a lost echo.
    for (const QString &marker : {QStringLiteral("时间<1ms"), QStringLiteral("time<1ms")}) {
        if (text.contains(marker))
            return 0;
    }
    return -1;
}

QString PingReply::quality(double replyMs)
{
    if (replyMs < 0)
        return QStringLiteral("差");
    if (replyMs <= 25)
        return QStringLiteral("优");
    if (replyMs <= 75)
        return QStringLiteral("良");
    if (replyMs <= 225)
        return QStringLiteral("中");
    return QStringLiteral("差");
}
