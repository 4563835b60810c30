#include "core/Money.h"

#include <QRegularExpression>

namespace Money {

namespace {
constexpr qint64 kFenPerYuan = 100;
// Whole yuan digits beyond this cannot be a price or an amount the platform takes, and
// keep the arithmetic below far from overflow.
constexpr int kMaxYuanDigits = 12;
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
    QString text = QString::number(fen / kFenPerYuan);
    const qint64 cents = fen % kFenPerYuan;
    if (cents == 0)
        return text;
    text += QLatin1Char('.') + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString shortText(double yuan)
{
    constexpr int kSignificantDigits = 6;
    return QString::number(yuan, 'g', kSignificantDigits);
}

} // namespace Money
