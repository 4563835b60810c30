#include "core/Money.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace Money {

namespace {
constexpr qint64 kFenPerYuan = 100;
// Whole yuan digits beyond this cannot be a price or an amount the platform takes, and
// keep the arithmetic below far from overflow.
constexpr int kMaxYuanDigits = 12;
// Far above any amount, and far from the end of qint64.
constexpr double kMaxYuan = 1e13;
}

bool parseYuan(const QString &text, qint64 maxFen, qint64 *fen)
{
    static const QRegularExpression kAmount(
        QStringLiteral("^(\\d{1,%1})(?:\\.(\\d{1,2}))?$").arg(kMaxYuanDigits));
    const QRegularExpressionMatch match = kAmount.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    const QString decimals = match.captured(2).leftJustified(2, QLatin1Char('0'));
    const qint64 value = match.captured(1).toLongLong() * kFenPerYuan + decimals.toLongLong();
    if (value > maxFen)
        return false;
    if (fen)
        *fen = value;
    return true;
}

QString yuanText(qint64 fen)
{
    const qint64 magnitude = fen < 0 ? -fen : fen;
    QString text = QString::number(magnitude / kFenPerYuan);
    if (fen < 0)
        text.prepend(QLatin1Char('-'));
    const qint64 cents = magnitude % kFenPerYuan;
    if (cents == 0)
        return text;
    text += QLatin1Char('.') + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString fixedText(qint64 fen)
{
    const qint64 magnitude = fen < 0 ? -fen : fen;
    return QStringLiteral("%1%2.%3")
        .arg(fen < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / kFenPerYuan)
        .arg(magnitude % kFenPerYuan, 2, 10, QLatin1Char('0'));
}

qint64 fenOf(double yuan)
{
    if (!std::isfinite(yuan))
        return 0;
    return std::llround(std::clamp(yuan, -kMaxYuan, kMaxYuan) * kFenPerYuan);
}

QString amountText(double yuan)
{
    return yuanText(fenOf(yuan));
}

} // namespace Money
