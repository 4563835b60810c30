/*
 * Runs one purchase as a chain of platform requests. The constructor asks for the resource, its
 * reply asks for the owner, and that reply fills the labels. Paying by balance or choosing a QR
 * way then places an order; its reply either ends the purchase through paid() or shows a code and
 * hands the order to the poll, whose ticks query the status until it is paid or the time is over.
 * m_bOrderOut, m_bPaid and the poll's running state are shared by these steps, and updatePayWays()
 * derives the buttons from all three.
 */
#include "clouddisk/DialogBuyResource.h"

#include "ui_DialogBuyResource.h"

#include "clouddisk/ResourceNode.h"
#include "core/FilterDrag.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/Money.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/makeQrImage.h"
#include "core/HomeWindow.h"
#include "payments/DialogGiftChargeCenter.h"
#include "payments/PayWayButtons.h"
#include "payments/QrPayPoll.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QJsonArray>
#include <QPixmap>

namespace {

const char *const kStyle = R"(
QWidget#widget { background: white; border-radius: 10px; }
QLabel#labelUsername { font: 16px "黑体"; color: #00C4FF; }
QLabel#label_2 { font: 16px "黑体"; color: #454545; }
QPushButton#pushButtonSourceName { font-size: 14px; color: #666666; text-align: left; border: none; background: transparent; }
QLabel#label_11, QLabel#label_7 { font-size: 14px; color: #666666; }
QLabel#labelCoursePrice { font: bold "微软雅黑"; color: rgb(255, 207, 133); }
QPushButton#PButtonBalance { font: 14px "黑体"; background: #f5f5f5; color: #666666; border: none; }
QPushButton#PButtonBalance:checked { background: #ffbc11; }
QPushButton#PButtonWeChat, QPushButton#PButtonAlipay { font-size: 12px; background: #f5f5f5; color: #666666; border: none; }
QPushButton#PButtonWeChat:checked, QPushButton#PButtonAlipay:checked { background: #ffbc11; }
QPushButton#pushButtonRecharge { font: bold 12pt "微软雅黑"; background: rgb(200, 200, 200); color: rgb(100, 100, 100); border: none; }
QPushButton#pushButtonPay { font: bold 12pt "微软雅黑"; background: #02C7FE; color: white; border: none; }
QPushButton#PButtonClose { background: transparent; color: rgb(111, 111, 111); border: none; }
)";

constexpr int kQrPixelsPerModule = 8;

QString replyFailureText()
{
    return QStringLiteral("网络异常，获取用户列表失败！");
}

QString paidText()
{
    return QStringLiteral("支付成功！");
}

// "(138****5678)" of a phone of more than seven characters, else "(*****)".
QString maskedPhone(const QString &phone)
{
    // Three leading and four trailing characters stay readable, so a phone of seven or fewer would
    // be shown whole and is masked entirely instead. 12345678 gives (123****5678).
    if (phone.size() > 7)
        return QStringLiteral("(%1****%2)").arg(phone.left(3), phone.right(4));
    return QStringLiteral("(*****)");
}

} // namespace

DialogBuyResource::DialogBuyResource(ResourceNode *resource, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogBuyResource>()),
      m_pPoll(new QrPayPoll(QrPayPoll::kDialogPeriodMs, QrPayPoll::kDialogWindowMs, this)),
      m_pResource(resource)
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    // Lets the corners outside the rounded white panel show what lies behind the window.
    setAttribute(Qt::WA_TranslucentBackground);
    installEventFilter(new FilterDrag(this, nullptr));
    m_pPayWays = PayWayButtons::group(ui->PButtonBalance, ui->PButtonWeChat, ui->PButtonAlipay, this);
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pPoll, &QrPayPoll::signal_tick, this, &DialogBuyResource::slot_timer_query_order_status);
    PlatformRequest(QStringLiteral("fms"), QStringLiteral("fileResource"), QStringLiteral("findById"),
                    {{"nfrId", QString::number(m_pResource ? m_pResource->nfrId : 0)}})
        .send(this, &DialogBuyResource::slot_query_resource_infomation_by_id);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
DialogBuyResource::~DialogBuyResource() = default;

void DialogBuyResource::applyStyle()
{
    ui->widget->setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromUtf8(kStyle));
}

void DialogBuyResource::slot_query_resource_infomation_by_id(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, replyFailureText()))
        return;
    const int ownerId = obj.value(QStringLiteral("body")).toObject().value(QStringLiteral("uiId")).toInt();
    PlatformRequest(QStringLiteral("aas"), QStringLiteral("user"), QStringLiteral("getUserInfoById"),
                    {{"uiId", QString::number(ownerId)}})
        .send(this, &DialogBuyResource::slot_query_user_infomation);
}

void DialogBuyResource::slot_query_user_infomation(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, replyFailureText()))
        return;
    // labelUsername gets the buyer's own name, while the source line is built from the owner's
    // nickname, the masked phone and the resource name. None of it is filled in unless both
    // queries succeeded.
    const QJsonObject body = obj.value(QStringLiteral("body")).toObject();
    showBalance();
    ui->labelUsername->setText(g_strNickName);
    const QString line = body.value(QStringLiteral("nickName")).toString()
                         + maskedPhone(body.value(QStringLiteral("phone")).toString()) + QStringLiteral("的资源 ")
                         + (m_pResource ? m_pResource->nfrName : QString());
    ui->pushButtonSourceName->setElidedText(line, ui->pushButtonSourceName->width());
    ui->labelCoursePrice->setText(Money::amountText(m_pResource ? m_pResource->nfrPrice : 0.0));
}

void DialogBuyResource::showBalance()
{
    ui->PButtonBalance->setText(QStringLiteral("余额\n") + Money::amountText(g_dBalance));
}

// Balance is also the answer when no button is checked, so on_pushButtonPay_clicked() tests for a
// checked button before it asks.
PayWay DialogBuyResource::checkedWay() const
{
    if (ui->PButtonWeChat->isChecked())
        return PayWay::WeChat;
    if (ui->PButtonAlipay->isChecked())
        return PayWay::Alipay;
    return PayWay::Balance;
}

void DialogBuyResource::showQrLayout(bool isQr)
{
    ui->labelQRCode->setVisible(isQr);
    ui->pushButtonPay->setVisible(!isQr);
    ui->pushButtonRecharge->setVisible(!isQr);
}

void DialogBuyResource::setOrderOut(bool isOut)
{
    m_bOrderOut = isOut;
    updatePayWays();
}

void DialogBuyResource::updatePayWays()
{
    PayWayButtons::enableFor(m_pPayWays, ui->pushButtonPay, m_bOrderOut, m_bPaid, m_pPoll->isRunning());
}

void DialogBuyResource::on_PButtonBalance_clicked()
{
    // Stopped before updatePayWays(), which reads whether the poll runs. Choosing balance gives up
    // waiting for the code on screen.
    m_pPoll->stop();
    updatePayWays();
    showQrLayout(false);
}

void DialogBuyResource::on_PButtonWeChat_clicked()
{
    payByQr();
}

void DialogBuyResource::on_PButtonAlipay_clicked()
{
    payByQr();
}

void DialogBuyResource::payByQr()
{
    // The code on screen is the purchase's one order until it is paid or its minute is over.
    if (m_pPoll->isRunning())
        return;
    showQrLayout(true);
    on_pushButtonPay_clicked();
}

// The QR buttons arrive here too, through payByQr(). The guard allows one order at a time and none
// after payment; m_bOrderOut is set before the request goes out, so a second click returns early.
void DialogBuyResource::on_pushButtonPay_clicked()
{
    if (!m_pPayWays->checkedButton() || m_bPaid || m_bOrderOut)
        return;
    const QString nfrId = QString::number(m_pResource ? m_pResource->nfrId : 0);
    setOrderOut(true);
    // The ticket goes to the platform only; it is never written anywhere else.
    PlatformRequest(QStringLiteral("mbs"), QStringLiteral("orders"), QStringLiteral("saveOrUpdateResource"),
                    {{"noGoodsId", nfrId},
                     {"uiId", QString::number(g_nUserId)},
                     {"ticketId", g_strTicketId},
                     {"noPayType", PayWays::purchaseCode(checkedWay())},
                     {"source", "pc"},
                     {"flag", "1"}})
        .send(this, &DialogBuyResource::slot_reply_byResource, m_pPoll->placeOrder(nfrId));
}

// The flag is cleared before the failure test, so a failed order leaves the user free to try
// again. `order` is what placeOrder() returned for this request and lets watch() recognise a stale
// reply.
void DialogBuyResource::slot_reply_byResource(QJsonObject obj, void *order)
{
    setOrderOut(false);
    if (ReplyNotice::showSharedFailure(obj, replyFailureText()))
        return;
    const QJsonObject body = obj.value(QStringLiteral("body")).toObject();
    if (checkedWay() == PayWay::Balance) {
        paid(paidText());
        return;
    }
    const QString bodyMsg = body.value(QStringLiteral("msg")).toString();
    if (bodyMsg == QStringLiteral("支付成功")) {
        paid(bodyMsg);
        return;
    }
    // Only the reply to the latest order may put its code on screen.
    if (!m_pPoll->watch(order, body.value(QStringLiteral("orderId")).toString()))
        return;
    updatePayWays();
    const QImage qr = makeQrImage(body.value(QStringLiteral("qrCode")).toString(), kQrPixelsPerModule);
    // Fast transformation samples without smoothing, which keeps the edges of the code's modules
    // hard for a scanner.
    ui->labelQRCode->setPixmap(
        QPixmap::fromImage(qr).scaled(ui->labelQRCode->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    showQrLayout(true);
}

// Ends a purchase confirmed by the order reply itself. m_bPaid is set before the notice, so no
// further order can start while it is up. On this path the dialog closes in
// slot_reply_update_balance(), once the balance query has answered.
void DialogBuyResource::paid(const QString &text)
{
    m_bPaid = true;
    updatePayWays();
    ReplyNotice::showShared(text);
    PlatformRequest(QStringLiteral("aas"), QStringLiteral("organization"), QStringLiteral("queryDetailByUiId"),
                    {{"uiId", QString::number(g_nUserId)}, {"page", "1"}})
        .send(this, &DialogBuyResource::slot_reply_update_balance);
}

void DialogBuyResource::slot_reply_update_balance(QJsonObject obj, void *)
{
    // The payment stands whatever the refresh says: the dialog ends Accepted.
    if (!ReplyNotice::showSharedFailure(obj, replyFailureText())) {
        g_dBalance = obj.value(QStringLiteral("body")).toObject().value(QStringLiteral("blance")).toVariant().toDouble();
        showBalance();
        if (g_pHomePage)
            g_pHomePage->UpdateBalance();
    }
    accept();
}

// The status is asked before the window is tested, so the last tick still sends a query, whose
// reply can arrive while the time-out notice is shown.
void DialogBuyResource::slot_timer_query_order_status()
{
    PlatformRequest(QStringLiteral("mbs"), QStringLiteral("orders"), QStringLiteral("queryList"),
                    {{"flag", "1"}, {"noOrderid", m_pPoll->orderId()}, {"noPayStatus", "1"}})
        .send(this, &DialogBuyResource::slot_query_order_status, m_pPoll->statusTag());
    if (!m_pPoll->isWindowOver())
        return;
    // Stopped first: a payment confirmed while the notice is up still counts.
    m_pPoll->stop();
    updatePayWays();
    ReplyNotice::show(QStringLiteral("订单超时，支付失败！"));
    // slot_query_order_status() can set m_bPaid while the notice is up; it then settles the layout
    // itself.
    if (!m_bPaid)
        showQrLayout(false);
}

// Ticks do not wait for the previous answer, so several queries may be out. takePaid() decides
// whether this reply confirms the payment; other replies are dropped. The poll stops before the
// notice, so no tick asks again meanwhile.
void DialogBuyResource::slot_query_order_status(QJsonObject obj, void *status)
{
    if (!m_pPoll->takePaid(obj, status))
        return;
    m_bPaid = true;
    m_pPoll->stop();
    showQrLayout(false);
    ReplyNotice::show(paidText());
    accept();
}

// The dialog is rejected first, so the recharge window opens with this purchase already given up.
// `recharge` lives on the stack and has to stay there until ModalRun::run() returns.
void DialogBuyResource::on_pushButtonRecharge_clicked()
{
    reject();
    DialogGiftChargeCenter recharge(nullptr);
    ModalRun::run(recharge);
}

void DialogBuyResource::slot_SelfLogin()
{
    reject();
}
