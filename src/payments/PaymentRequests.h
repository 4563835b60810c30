#pragma once

#include "core/PlatformRequest.h"
#include "payments/PayWays.h"

#include <QJsonObject>
#include <QString>

class QLabel;

// The platform requests the payment windows share, and the handling of the balance
// reply they share.
namespace PaymentRequests {

// orders/addRechargeInfo: a recharge order for `amount` (the text as typed) paid by
// `way`. Its body goes to the debug log under `caller`, secrets masked.
PlatformRequest rechargeOrder(const QString &amount, PayWay way, const char *caller);
// orders/queryRechargeList: whether the recharge order `orderId` is paid.
PlatformRequest rechargeStatus(const QString &orderId);
// orders/queryList: whether the order numbered `orderId` is paid.
PlatformRequest orderStatus(const QString &orderId);
// user/getUserInfoById of the current user: the balance.
PlatformRequest userBalance();

// The reply of userBalance(): "网络异常，请求失败！" for none, nothing for a refusal,
// "查询用户余额，返回参数有误！" for an empty body; else the balance becomes `blance`
// (0 when missing), the home window shows it, and the result is true.
bool applyUserBalance(const QJsonObject &reply);

// Whether the reply's `code` says success: 0, or none at all. A code that is no
// number says nothing is confirmed.
bool isCodeZero(const QJsonObject &reply);

// Whether the reply of a list query (orders, coupons, bills, withdrawal records) may
// replace the list on screen. A failure (no reply, a `msg`) is told in a box of its
// own; a refusal without a text, a `code` other than 0, replaces nothing and is quiet.
bool isListReply(const QJsonObject &reply);

// Whether the platform confirmed a payment, a gift or a withdrawal: a reply with
// `code` 0 (or none) and no `msg`. Anything else is told in the shared box:
// `networkText` for no reply, the `msg`, or `refusalText` (when not empty) for a
// refusal without one.
bool isConfirmed(const QJsonObject &reply, const QString &networkText, const QString &refusalText);

// The reply of a recharge order: "网络异常，请求失败！" for none and
// "支付请求失败，请重新支付！" for a refusal, and a null text; else its QR code goes
// into `qrCode` and the result is the order id.
QString showRechargeCode(const QJsonObject &reply, QLabel *qrCode);
// Draws the QR code of `text` into `qrCode`, stretched to the label's size.
void showQrCode(QLabel *qrCode, const QString &text);

} // namespace PaymentRequests
