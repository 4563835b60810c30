/*
 * Builds the payment requests and reads their replies. The builders only return a request, and
 * sending it is up to the caller. Where a reply is tested with isEmpty(), an empty object stands
 * for no answer at all. The user id, the ticket and the balance are globals shared with the rest
 * of the client: the builders read the first two, and applyUserBalance() writes the last.
 */
#include "payments/PaymentRequests.h"

#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/PlatformApi.h"
#include "core/ReplyNotice.h"
#include "core/RequestText.h"
#include "core/makeQrImage.h"
#include "core/HomeWindow.h"

#include <QDebug>
#include <QLabel>

namespace PaymentRequests {

namespace {
const QString kOrders = QStringLiteral("orders");
}

PlatformRequest rechargeOrder(const QString &amount, PayWay way, const char *caller)
{
    // The user id and ticket are read when the request is built, so build it after login and do
    // not keep it for a later user.
    PlatformRequest request(QStringLiteral("mbs"), kOrders, QStringLiteral("addRechargeInfo"),
                            {{"uiId", QString::number(g_nUserId)},
                             {"ticketId", g_strTicketId},
                             {"urhMoney", amount},
                             {"urhPayway", PayWays::rechargeCode(way)},
                             {"type", "1"}});
    // The parameters include the ticket, so the signed body must pass through MaskLogText before
    // it reaches the log.
    qDebug().noquote() << QStringLiteral("%1:").arg(QLatin1String(caller))
                       << MaskLogText(PlatformApi::signedBody(request.pathWord(), request.service(),
                                                              request.method(), request.params()));
    return request;
}

PlatformRequest rechargeStatus(const QString &orderId)
{
    return PlatformRequest(QStringLiteral("mbs"), kOrders, QStringLiteral("queryRechargeList"),
                           {{"flag", "1"}, {"orderId", orderId}, {"urhStatus", "1"}, {"isFz", "0"}});
}

PlatformRequest orderStatus(const QString &orderId)
{
    // The pay status is part of the query, because QrPayPoll::isPaidReply() only looks for a row.
    // Without this filter an unpaid order's row would count as paid.
    return PlatformRequest(QStringLiteral("mbs"), kOrders, QStringLiteral("queryList"),
                           {{"flag", "1"}, {"noOrderid", orderId}, {"noPayStatus", "1"}});
}

PlatformRequest userBalance()
{
    return PlatformRequest(QStringLiteral("aas"), QStringLiteral("user"), QStringLiteral("getUserInfoById"),
                           {{"uiId", QString::number(g_nUserId)}});
}

bool applyUserBalance(const QJsonObject &reply)
{
    if (reply.isEmpty()) {
        ReplyNotice::show(PlatformRequest::networkFailure());
        return false;
    }
    // A missing code converts to 0 and passes, and a code sent as text, such as "5", is still read
    // as a number.
    if (reply.value("code").toVariant().toInt() != 0)
        return false;
    // toObject() gives an empty object for a missing body or one of another type, so one check
    // covers them all.
    const QJsonObject body = reply.value("body").toObject();
    if (body.isEmpty()) {
        ReplyNotice::show(QStringLiteral("查询用户余额，返回参数有误！"));
        return false;
    }
    g_dBalance = body.value("blance").toVariant().toDouble();
    if (g_pHomePage)
        g_pHomePage->ShowBalance(g_dBalance);
    return true;
}

bool isCodeZero(const QJsonObject &reply)
{
    const QJsonValue code = reply.value("code");
    // The fallback of -1 is not 0, so a code that cannot be read as a number does not pass for
    // success.
    return code.isUndefined() || code.isNull() || JsonNumber::toInt(code, -1) == 0;
}

bool isListReply(const QJsonObject &reply)
{
    // The failure check stands first because it also shows the message; with the operands swapped,
    // a refusal with a text could go untold.
    return !ReplyNotice::showFailure(reply) && isCodeZero(reply);
}

bool isConfirmed(const QJsonObject &reply, const QString &networkText, const QString &refusalText)
{
    if (ReplyNotice::showSharedFailure(reply, networkText))
        return false;
    if (isCodeZero(reply))
        return true;
    if (!refusalText.isEmpty())
        ReplyNotice::showShared(refusalText);
    return false;
}

QString showRechargeCode(const QJsonObject &reply, QLabel *qrCode)
{
    if (reply.isEmpty()) {
        ReplyNotice::show(PlatformRequest::networkFailure());
        return QString();
    }
    if (reply.value("code").toVariant().toInt() != 0) {
        ReplyNotice::show(QStringLiteral("支付请求失败，请重新支付！"));
        return QString();
    }
    const QJsonObject body = reply.value("body").toObject();
    showQrCode(qrCode, body.value("qrCode").toString());
    // The default is empty but not null, so a caller can tell an accepted reply without a text
    // `orderId` from a failure, which returns a null string.
    return body.value("orderId").toString(QStringLiteral(""));
}

void showQrCode(QLabel *qrCode, const QString &text)
{
    constexpr int kModulePixels = 8;
    const QImage code = makeQrImage(text, kModulePixels);
    // The image is fitted to the label's size at this moment, so the label needs its final size
    // first. FastTransformation does not blend pixels, which keeps the module edges hard for a
    // scanner; a label that is not square distorts the code.
    qrCode->setPixmap(QPixmap::fromImage(code).scaled(qrCode->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

} // namespace PaymentRequests
