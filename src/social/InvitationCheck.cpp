/*
 * Looks for the first reason not to send an invitation and turns it into a text. problemOf tests
 * for missing input before it counts numbers, because numberCount gives 1 even for an empty text.
 */
#include "social/InvitationCheck.h"

#include "core/Money.h"

#include <QtMath>

namespace InvitationCheck {

namespace {

constexpr qint64 kFenPerYuan = 100;

} // namespace

int numberCount(const QString &phones)
{
    return phones.count(QLatin1Char(',')) + 1;
}

bool balanceCovers(int count, int balanceYuan, int freeCount, double priceYuan)
{
    // Messages within the free count pass whatever the balance is.
    if (count <= freeCount)
        return true;
    const qint64 priceFen = Money::fenOf(priceYuan);
    // The product is taken in 64 bits and may equal the balance: 25 numbers with 20 free at 10 fen
    // need 50 fen, which 1 yuan covers and 0 yuan does not.
    return qint64(count - freeCount) * priceFen <= qint64(balanceYuan) * kFenPerYuan;
}

Problem problemOf(const QString &phones, const QString &message, int balanceYuan, int freeCount,
                  double priceYuan)
{
    const QString trimmedPhones = phones.trimmed();
    if (trimmedPhones.isEmpty())
        return Problem::NoPhone;
    if (message.trimmed().isEmpty())
        return Problem::NoMessage;
    if (!balanceCovers(numberCount(trimmedPhones), balanceYuan, freeCount, priceYuan))
        return Problem::LowBalance;
    return Problem::None;
}

QString textOf(Problem problem)
{
    switch (problem) {
    case Problem::NoPhone:
        return QStringLiteral("请填写手机号！");
    case Problem::NoMessage:
        return QStringLiteral("请填写信息内容！");
    case Problem::LowBalance:
        return QStringLiteral("余额不足，请先充值！");
    case Problem::None:
        break;
    }
    return QString();
}

} // namespace InvitationCheck
