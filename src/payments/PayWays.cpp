/*
 * Maps each pay way to the code or the text a given use needs, by plain lookups without state. The
 * numbers are not interchangeable: Alipay is "2" when paying an open order but "3" when buying a
 * course.
 */
#include "payments/PayWays.h"

namespace PayWays {

QString rechargeCode(PayWay way)
{
    // The balance would also come out as "1", so callers have to keep it out.
    return way == PayWay::Alipay ? QStringLiteral("2") : QStringLiteral("1");
}

QString openOrderCode(PayWay way)
{
    switch (way) {
    case PayWay::WeChat:
        return QStringLiteral("1");
    case PayWay::Alipay:
        return QStringLiteral("2");
    // The balance leaves the switch for the last return, which also gives the function a value on
    // every path.
    case PayWay::Balance:
        break;
    }
    return QStringLiteral("3");
}

QString purchaseCode(PayWay way)
{
    switch (way) {
    case PayWay::WeChat:
        return QStringLiteral("2");
    case PayWay::Alipay:
        return QStringLiteral("3");
    case PayWay::Balance:
        break;
    }
    return QStringLiteral("1");
}

QString rechargeRecordText(int urhPayway)
{
    switch (urhPayway) {
    case 1:
        return QStringLiteral("微信");
    case 2:
        return QStringLiteral("支付宝");
    case 3:
        return QStringLiteral("苹果");
    default:
        return QString();
    }
}

QString appText(PayWay way)
{
    return way == PayWay::Alipay ? QStringLiteral("支付宝APP") : QStringLiteral("微信APP");
}

QString scanText(PayWay way)
{
    return way == PayWay::Alipay ? QStringLiteral("支付宝扫一扫支付") : QStringLiteral("微信扫一扫支付");
}

} // namespace PayWays
