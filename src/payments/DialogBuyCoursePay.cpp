// The purchase dialog's payment: by balance, or by a WeChat Pay or Alipay code that is
// watched until the platform lists the order as paid.
#include "payments/DialogBuyCourse.h"
#include "ui_DialogBuyCourse.h"

#include "payments/PayWayButtons.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/Money.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/HomeWindow.h"
#include "payments/PaymentRequests.h"
#include "payments/QrPayPoll.h"

#include <QButtonGroup>
#include <QJsonArray>

namespace {

const QString kReplyFailure = QStringLiteral("网络异常，获取用户列表失败！");
// The platform answered without confirming and without saying why.
const QString kNotConfirmed = QStringLiteral("支付请求失败，请重新支付！");
// The tag a balance order's reply carries; QR orders carry their watch's tag.
char kBalanceOrder;

} // namespace

PayWay DialogBuyCourse::checkedWay() const
{
    return PayWayButtons::checked(m_payWayGroup);
}

void DialogBuyCourse::setOrderOut(bool isOut)
{
    m_isOrderOut = isOut;
    updatePayWays();
}

void DialogBuyCourse::updatePayWays()
{
    PayWayButtons::enableFor(m_payWayGroup, ui->PButtonPay, m_isOrderOut, m_isBalancePaid, m_poll->isRunning());
}

void DialogBuyCourse::showPayButtons(bool isShown)
{
    ui->PButtonRecharge->setVisible(isShown);
    ui->PButtonPay->setVisible(isShown);
    ui->labelQRCode->setVisible(!isShown);
}

void DialogBuyCourse::on_PButtonBalance_clicked()
{
    m_poll->stop();
    updatePayWays();
    showPayButtons(true);
}

void DialogBuyCourse::on_PButtonWeChat_clicked()
{
    // The code on screen is the purchase's one order until it is paid or its minute is over.
    if (m_poll->isRunning())
        return;
    showPayButtons(false);
    placeOrder();
}

void DialogBuyCourse::on_PButtonAlipay_clicked()
{
    on_PButtonWeChat_clicked();
}

void DialogBuyCourse::on_PButtonPay_clicked()
{
    placeOrder();
}

void DialogBuyCourse::placeOrder()
{
    if (m_isOrderOut || m_isBalancePaid)
        return;
    const PayWay way = checkedWay();
    QJsonObject params;
    if (m_nOrderId != 0)
        params.insert("noId", QString::number(m_nOrderId));
    params.insert("noGoodsId", QString::number(m_course.ciId));
    params.insert("uiId", QString::number(g_nUserId));
    params.insert("ticketId", g_strTicketId);
    if (m_nCouponId != 0)
        params.insert("sucId", QString::number(m_nCouponId));
    params.insert("noPayType", PayWays::purchaseCode(way));
    params.insert("source", "pc");
    params.insert("flag", m_nOrderId != 0 ? "2" : "1");
    void *tag = way == PayWay::Balance ? static_cast<void *>(&kBalanceOrder)
                                       : m_poll->placeOrder(Money::yuanText(m_payableFen));
    setOrderOut(true);
    PlatformRequest(QStringLiteral("mbs"), QStringLiteral("orders"), QStringLiteral("saveOrUpdate"), params)
        .send(this, &DialogBuyCourse::slot_reply_bycourse, tag);
}

void DialogBuyCourse::slot_reply_bycourse(QJsonObject obj, void *tag)
{
    setOrderOut(false);
    if (!PaymentRequests::isConfirmed(obj, kReplyFailure, kNotConfirmed))
        return;
    const QJsonObject body = obj.value("body").toObject();
    if (tag == &kBalanceOrder) {
        m_isBalancePaid = true;
        setOrderOut(false);   // stays disabled: the purchase is paid
        ReplyNotice::showShared(QStringLiteral("支付成功！"));
        refreshBalance();
        return;
    }
    // A code for an order that a later click has replaced is not shown.
    if (!m_poll->watch(tag, body.value("orderId").toVariant().toString()))
        return;
    updatePayWays();
    showQrCode(body.value("qrCode").toString());
}

void DialogBuyCourse::showQrCode(const QString &qrCode)
{
    PaymentRequests::showQrCode(ui->labelQRCode, qrCode);
    ui->PButtonRecharge->hide();
    ui->PButtonPay->hide();
    ui->labelQRCode->show();
}

void DialogBuyCourse::refreshBalance()
{
    PlatformRequest(QStringLiteral("aas"), QStringLiteral("organization"), QStringLiteral("queryDetailByUiId"),
                    {{"uiId", QString::number(g_nUserId)}, {"page", "1"}})
        .send(this, &DialogBuyCourse::slot_reply_update_balance);
}

void DialogBuyCourse::slot_reply_update_balance(QJsonObject obj, void *)
{
    // The purchase is paid already: a balance that cannot be read is told and the
    // purchase goes on, so nobody pays twice.
    if (!ReplyNotice::showSharedFailure(obj, kReplyFailure)) {
        g_dBalance = obj.value("body").toObject().value("blance").toVariant().toDouble();
        showBalance();
        if (g_pHomePage)
            g_pHomePage->UpdateBalance();
    }
    queryCourseInfo();
}

void DialogBuyCourse::slot_timer_query_order_status()
{
    PaymentRequests::orderStatus(m_poll->orderId())
        .send(this, &DialogBuyCourse::slot_query_order_status, m_poll->statusTag());
    if (!m_poll->isWindowOver())
        return;
    m_poll->stop();
    updatePayWays();
    ReplyNotice::show(QStringLiteral("订单超时，支付失败！"));
    showPayButtons(true);
}

void DialogBuyCourse::slot_query_order_status(QJsonObject obj, void *tag)
{
    if (!m_poll->takePaid(obj, tag))
        return;
    m_poll->stop();
    const QJsonObject first = obj.value("body").toObject().value("rows").toArray().first().toObject();
    showPayButtons(true);
    ReplyNotice::show(QStringLiteral("支付成功,订单号:%1。").arg(first.value("noOrderid").toVariant().toString()));
    emit Signal_ColseShowMask();
    accept();
}
