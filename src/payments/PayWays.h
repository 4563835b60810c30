#pragma once

#include <QString>

// The ways a payment goes, and the code each request of the platform gives them: the
// codes differ from request to request, so every request reads them here.
enum class PayWay { Balance, WeChat, Alipay };

namespace PayWays {

// `urhPayway` of a recharge order (orders/addRechargeInfo): 1 WeChat Pay, 2 Alipay.
// A recharge has no balance way.
QString rechargeCode(PayWay way);
// `payType` of paying an open order (orders/toPay): 1 WeChat Pay, 2 Alipay, 3 balance.
QString openOrderCode(PayWay way);
// `noPayType` of a course purchase (orders/saveOrUpdate): 1 balance, 2 WeChat, 3 Alipay.
QString purchaseCode(PayWay way);

// The bills page's text for a recharge record's `urhPayway` (1, 2, or 3 for Apple);
// empty for any other value.
QString rechargeRecordText(int urhPayway);

// The app the payer scans the code with, on the recharge page.
QString appText(PayWay way);
// What the recharge dialog asks the payer to do with the code.
QString scanText(PayWay way);

} // namespace PayWays
