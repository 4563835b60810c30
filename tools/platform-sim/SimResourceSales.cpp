/*
 * Sells cloud-disk files and bills their playing time, joining SimCloudDisk, which knows the files
 * and who bought them, with SimPayments, which moves the money. A purchase is checked and priced
 * in fen, then either taken from the balance and marked as bought at once, or placed as an order
 * whose callback marks it when it is paid. Playing time is taken from the balance of the file's
 * owner instead.
 */
#include "SimResourceSales.h"

#include "SimCloudDisk.h"
#include "SimPayments.h"

#include "FakePlatform/FakePlatform.h"

#include <QtMath>

namespace {

constexpr int kResourceOrder = 2;   // noType of a cloud-disk file's order

// Request values are read as strings; a missing or non-numeric one gives 0.
int number(const QJsonObject &params, const char *key)
{
    return params.value(QLatin1String(key)).toString().toInt();
}

} // namespace

SimResourceSales::SimResourceSales(SimCloudDisk &disk, SimPayments &payments)
    : m_disk(disk), m_payments(payments)
{
}

void SimResourceSales::install(FakePlatform &platform)
{
    platform.addRoute("mbs", "orders", "saveOrUpdateResource",
                      [this](const QJsonObject &params) { return buyResource(params); });
    platform.addRoute("aas", "organization", "chargingPoint",
                      [this](const QJsonObject &params) { return chargePlayback(params); });
}

QJsonObject SimResourceSales::buyResource(const QJsonObject &params)
{
    const int buyer = number(params, "uiId");
    const int nfrId = number(params, "noGoodsId");
    const QJsonObject file = m_disk.file(nfrId);
    // This and the next two refusals come before any payment, so a refused purchase moves no
    // money.
    if (file.isEmpty() || file.value("isGrant").toInt() != 1)
        return FakePlatform::errorReply(QStringLiteral("资源不存在或未上架"));
    if (file.value("uiId").toInt() == buyer)
        return FakePlatform::errorReply(QStringLiteral("不能购买自己的资源"));
    if (m_disk.isBought(buyer, nfrId))
        return FakePlatform::errorReply(QStringLiteral("您已购买过该资源"));
    // Rounded, not cut off: 19.99 * 100 is slightly below 1999 as a double, and truncation would
    // charge 1998 fen.
    const qint64 price = qRound64(file.value("nfrPrice").toDouble() * 100);
    const QString name = file.value("nfrName").toString();
    const QString payType = params.value("noPayType").toString();
    // What the buyer pays, the file's owner earns.
    const SimPayments::Payee owner{file.value("uiId").toInt(), QStringLiteral("出售%1").arg(name)};
    if (payType == QLatin1String("1")) {
        // The file is marked only after the payment went through; a short balance leaves both the
        // money and the mark untouched.
        if (!m_payments.payFromBalance(buyer, price, name, owner))
            return FakePlatform::errorReply(QStringLiteral("余额不足，请先充值"));
        m_disk.markBought(buyer, nfrId);
        return FakePlatform::okReply(QJsonObject{{"nfrId", nfrId}});
    }
    if (payType != QLatin1String("2") && payType != QLatin1String("3"))
        return FakePlatform::errorReply(QStringLiteral("支付方式有误"));
    // Payment may come long after this call returns, so the callback holds the ids by value; it
    // also holds `this`, which must still exist then.
    const QString orderId = m_payments.placeOrder(buyer, kResourceOrder, nfrId, name, price,
                                                  [this, buyer, nfrId] { m_disk.markBought(buyer, nfrId); }, owner);
    return FakePlatform::okReply(QJsonObject{{"orderId", orderId}, {"qrCode", m_payments.payUrl(orderId)}});
}

QJsonObject SimResourceSales::chargePlayback(const QJsonObject &params)
{
    const QJsonObject file = m_disk.file(number(params, "nfrId"));
    const int seconds = number(params, "seconds");
    if (file.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("资源不存在"));
    if (seconds <= 0)
        return FakePlatform::errorReply(QStringLiteral("参数错误"));
    // Rounds up to whole minutes: 1 and 60 seconds cost one minute, 61 seconds give 120 / 60 = 2.
    const qint64 fen = (seconds + 59) / 60 * kFenPerMinute;
    const QString what = QStringLiteral("“%1”的%2秒播放").arg(file.value("nfrName").toString()).arg(seconds);
    // No payee is named, so the default of user 0 applies and no user earns from playing time.
    if (!m_payments.payFromBalance(file.value("uiId").toInt(), fen, what))
        return FakePlatform::errorReply(QStringLiteral("用户余额不足！"));
    return FakePlatform::okReply(QJsonObject{{"seconds", seconds}});
}
