/*
 * Builds the summary texts of a purchase and works out what is left to pay. Money is counted in
 * whole fen, so taking off a coupon is exact.
 */
#include "payments/PurchaseRules.h"

#include "core/Money.h"

#include <algorithm>

namespace PurchaseRules {

namespace {
constexpr int kDateLength = 10;            // "yyyy-MM-dd"
constexpr int kShortestMaskedPhone = 8;    // three shown, four hidden, at least one more
constexpr int kPhoneHead = 3;
constexpr int kPhoneTail = 4;
}

QString sellerText(const QString &nickName, const QString &phone)
{
    // With seven characters, the three at the head and four at the tail would show the whole
    // number.
    if (phone.size() < kShortestMaskedPhone)
        return nickName + QStringLiteral("(****) 的");
    // The three texts go in with one arg() call, so a nickname containing "%2" is not replaced in
    // turn.
    return QStringLiteral("%1(%2****%3) 的").arg(nickName, phone.left(kPhoneHead), phone.right(kPhoneTail));
}

QString planText(const QString &beginDate, const QString &endDate)
{
    return QStringLiteral("课程计划：%1 至 %2").arg(beginDate.left(kDateLength), endDate.left(kDateLength));
}

qint64 fenOf(double yuan)
{
    return std::max<qint64>(0, Money::fenOf(yuan));
}

qint64 payableFen(qint64 priceFen, qint64 couponFen)
{
    // A coupon of 5000 on a price of 3000 gives 0, not -2000.
    return std::max<qint64>(0, priceFen - couponFen);
}

} // namespace PurchaseRules
