/*
 * Sends a payment request for one open order and follows it to the end of the dialog. The
 * request's tag decides how its reply is handled: the balance tag leads to a balance refresh and
 * then accept(), while a watch's tag leads to a code on screen and a status query at each tick of
 * m_poll. A paid status accepts the dialog; a window that runs out brings the pay button back for
 * another try. Two things keep an order from being paid twice: the buttons are disabled while a
 * request is out, and m_isBalancePaid keeps them disabled for good.
 */
#include "payments/DialogContinueOrderPay.h"
#include "ui_DialogContinueOrderPay.h"

#include "payments/PayWayButtons.h"
#include "core/FilterDrag.h"
#include "core/LoginState.h"
#include "core/Money.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/HomeWindow.h"
#include "payments/PaymentRequests.h"
#include "payments/QrPayPoll.h"

#include <QButtonGroup>
#include <QJsonArray>

namespace {

const QString kBalanceFailure = QStringLiteral("网络异常，获取用户列表失败！");
// The tag a balance payment's reply carries; QR payments carry their watch's tag.
char kBalancePayment;

} // namespace

DialogContinueOrderPay::DialogContinueOrderPay(const QString &orderNo, double price, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogContinueOrderPay>()),
      m_poll(new QrPayPoll(QrPayPoll::kDialogPeriodMs, QrPayPoll::kDialogWindowMs, this))
{
    // Has to come first, since all that follows touches the form's widgets. It also connects
    // on_pushButtonPay_clicked() by its name, so renaming the slot or the button breaks the click
    // without a compile error.
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    installEventFilter(new FilterDrag(this));
    setAttribute(Qt::WA_TranslucentBackground);
    applyStyle();
    ui->labelOrderNo->setText(orderNo);
    // This label is data as well as display: its text goes to the platform as orderPrice and to
    // the watch as the amount. A change to its format changes the request.
    ui->labelPrice->setText(Money::amountText(price));
    buildPayWays();
    showBalance();
    ui->labelQRCode->hide();
    connect(m_poll, &QrPayPoll::signal_tick, this, &DialogContinueOrderPay::slot_timer_query_order_status);
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only forward-declares the form class, and unique_ptr needs the
// complete type to delete it.
DialogContinueOrderPay::~DialogContinueOrderPay() = default;

void DialogContinueOrderPay::applyStyle()
{
    ui->widget->setStyleSheet(QStringLiteral("QWidget#widget{background:white;border-radius:10px;}"
                                             "QLabel{color:rgb(102,102,102);font:14px;}"));
    PayWayButtons::style(ui->PButtonBalance, ui->PButtonWeChat, ui->PButtonAlipay, ui->pushButtonPay);
    ui->PButtonClose->setStyleSheet(QStringLiteral("QPushButton{border:none;color:#999999;font:16px;}"));
}

void DialogContinueOrderPay::buildPayWays()
{
    m_payWayGroup = PayWayButtons::group(ui->PButtonBalance, ui->PButtonWeChat, ui->PButtonAlipay, this);
}

PayWay DialogContinueOrderPay::checkedWay() const
{
    return PayWayButtons::checked(m_payWayGroup);
}

// Called with true before a request and with false when its reply arrives. The pay button's
// enabled state is also what on_pushButtonPay_clicked() tests, so this method is the lock and not
// just its look.
void DialogContinueOrderPay::setPayOut(bool isOut)
{
    // Nothing pays again while a request is out, nor once the balance paid the order.
    const bool isEnabled = !isOut && !m_isBalancePaid;
    for (QAbstractButton *button : m_payWayGroup->buttons())
        button->setEnabled(isEnabled);
    ui->pushButtonPay->setEnabled(isEnabled);
}

void DialogContinueOrderPay::showBalance()
{
    ui->PButtonBalance->setText(QStringLiteral("余额\n%1").arg(Money::amountText(g_dBalance)));
}

void DialogContinueOrderPay::on_pushButtonPay_clicked()
{
    // Stops a direct call of the slot too, which a disabled button alone would not.
    if (!ui->pushButtonPay->isEnabled())
        return;
    const PayWay way = checkedWay();
    // Only the address of kBalancePayment matters; its content is not read. A balance payment
    // places no order with the watch, so no status is polled for it.
    void *tag = way == PayWay::Balance ? static_cast<void *>(&kBalancePayment)
                                       : m_poll->placeOrder(ui->labelPrice->text());
    setPayOut(true);
    PlatformRequest(QStringLiteral("mbs"), QStringLiteral("orders"), QStringLiteral("toPay"),
                    {{"noOrderNo", ui->labelOrderNo->text()},
                     {"payType", PayWays::openOrderCode(way)},
                     {"type", "1"},
                     {"orderPrice", ui->labelPrice->text()},
                     {"uiId", QString::number(g_nUserId)},
                     {"noActiveType", "0"}})
        .send(this, &DialogContinueOrderPay::slot_reply_byResource, tag);
}

void DialogContinueOrderPay::slot_reply_byResource(QJsonObject obj, void *tag)
{
    // Comes before the checks, so a refused or failed request leaves the buttons usable for
    // another try.
    setPayOut(false);
    // A refusal without a text stays as quiet as the order page has always been.
    if (!PaymentRequests::isConfirmed(obj, PlatformRequest::networkFailure(), QString()))
        return;
    const QJsonObject body = obj.value("body").toObject();
    if (tag == &kBalancePayment) {
        // The unlock above ran while this flag was still false. It must be set before setPayOut()
        // runs again, or the buttons would stay enabled on a paid order.
        m_isBalancePaid = true;
        setPayOut(false);   // stays disabled: the order is paid
        refreshBalance();
        return;
    }
    // The watch turns down a reply whose tag is no longer its current order, and then the pay
    // button and the code stay as they are.
    if (!m_poll->watch(tag, body.value("orderId").toVariant().toString()))
        return;
    ui->pushButtonPay->hide();
    PaymentRequests::showQrCode(ui->labelQRCode, body.value("qrCode").toString());
    ui->labelQRCode->show();
}

void DialogContinueOrderPay::refreshBalance()
{
    PlatformRequest(QStringLiteral("aas"), QStringLiteral("organization"), QStringLiteral("queryDetailByUiId"),
                    {{"uiId", QString::number(g_nUserId)}, {"page", "1"}})
        .send(this, &DialogContinueOrderPay::slot_reply_update_balance);
}

void DialogContinueOrderPay::slot_reply_update_balance(QJsonObject obj, void *)
{
    // The order is paid already: a balance that cannot be read is told and the dialog
    // still ends accepted, so the order leaves the unpaid list and is not paid twice.
    if (!ReplyNotice::showSharedFailure(obj, kBalanceFailure)) {
        g_dBalance = obj.value("body").toObject().value("blance").toVariant().toDouble();
        showBalance();
        if (g_pHomePage)
            g_pHomePage->UpdateBalance();
    }
    accept();
}

// The status is asked before the window is checked, so the last tick still sends a query.
void DialogContinueOrderPay::slot_timer_query_order_status()
{
    PaymentRequests::orderStatus(m_poll->orderId())
        .send(this, &DialogContinueOrderPay::slot_query_order_status, m_poll->statusTag());
    if (!m_poll->isWindowOver())
        return;
    // Stopping comes before the notice, which runs its own event loop: further ticks in there
    // would query again and stack up more notices.
    m_poll->stop();
    ReplyNotice::show(QStringLiteral("订单超时，支付失败！"));
    endQrCode();
}

void DialogContinueOrderPay::endQrCode()
{
    ui->pushButtonPay->show();
    ui->labelQRCode->hide();
}

void DialogContinueOrderPay::slot_query_order_status(QJsonObject obj, void *tag)
{
    // Replies that do not report the watched order as paid end here and leave the watch running,
    // so the next tick asks again.
    if (!m_poll->takePaid(obj, tag))
        return;
    m_poll->stop();
    // An empty list gives an empty object here, and the notice then shows a blank order number.
    // toVariant() below accepts the number as JSON text or as a JSON number.
    const QJsonObject first = obj.value("body").toObject().value("rows").toArray().first().toObject();
    endQrCode();
    ReplyNotice::show(QStringLiteral("支付成功,订单号:%1。").arg(first.value("noOrderid").toVariant().toString()));
    accept();
}

void DialogContinueOrderPay::slot_SelfLogin()
{
    reject();
}
