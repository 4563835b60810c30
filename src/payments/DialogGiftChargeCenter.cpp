/*
 * Places a recharge order for the amount in the text field, shows its code and polls the order
 * until it is paid or its time is over. Confirming checks the text, sends the order and hands its
 * tag to the reply, where a tag that is not the latest is dropped. An accepted reply shows the
 * code, hides the confirm button and starts the watch in m_poll, whose ticks send the status
 * queries. Both endings restore the confirm button, so another recharge can follow in the same
 * dialog; after a payment the balance is also read again from the platform.
 */
#include "payments/DialogGiftChargeCenter.h"
#include "ui_DialogGiftChargeCenter.h"

#include "core/LoginState.h"
#include "core/Money.h"
#include "core/OutsideText.h"
#include "core/ReplyNotice.h"
#include "payments/PaymentRequests.h"
#include "payments/QrPayPoll.h"
#include "payments/RechargeLook.h"

#include <QButtonGroup>
#include <QJsonArray>
#include <limits>

DialogGiftChargeCenter::DialogGiftChargeCenter(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogGiftChargeCenter>()),
      m_poll(new QrPayPoll(QrPayPoll::kDialogPeriodMs, QrPayPoll::kDialogWindowMs, this))
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    applyStyle();
    showBalance();
    buildGroups();
    ui->labelAcountName->setText(g_strNickName);
    // The amount starts at 0, which amountProblem() refuses, so nothing can be ordered until the
    // user picks or types a value. The preselected button in buildGroups() does not fill it in,
    // because setChecked() emits no clicked().
    ui->lineEditUserAmount->setText(QStringLiteral("0"));
    showQrArea(false);
    connect(m_poll, &QrPayPoll::signal_tick, this, &DialogGiftChargeCenter::slot_timer_query_order_status);
}

DialogGiftChargeCenter::~DialogGiftChargeCenter() = default;

void DialogGiftChargeCenter::applyStyle()
{
    ui->widget->setStyleSheet(QStringLiteral("QWidget#widget{background:white;border-radius:10px;}"
                                             "QLabel{color:rgb(102,102,102);font:14px;}"));
    ui->labelNoticeInfo->setStyleSheet(QStringLiteral("color:rgb(150,150,150);font:12px;"));
    for (QPushButton *amount : {ui->pushButton20, ui->pushButton50, ui->pushButton500, ui->pushButton1000})
        amount->setStyleSheet(RechargeLook::amountButtonStyle());
    ui->pushButtonAliPay->setStyleSheet(RechargeLook::payButtonStyle(PayWay::Alipay));
    ui->pushButtonWeixin->setStyleSheet(RechargeLook::payButtonStyle(PayWay::WeChat));
    ui->labelQRCode->setStyleSheet(RechargeLook::qrCodeStyle());
    ui->labelPix->setStyleSheet(QStringLiteral("border-image:url(:/res/pay_type/扫一扫.png);"));
    ui->pushButtonConfirm->setStyleSheet(
        QStringLiteral("QPushButton{background:#02C7FE;color:white;border:none;border-radius:4px;font:16px;}"));
    ui->PButtonClose->setStyleSheet(QStringLiteral("QPushButton{border:none;color:#999999;font:20px;}"));
}

// The groups are exclusive by default, so choosing one amount or one way to pay unchecks the
// others. payWay() depends on this when it tests a single button.
void DialogGiftChargeCenter::buildGroups()
{
    m_amountGroup = new QButtonGroup(this);
    const QList<QPushButton *> amounts{ui->pushButton20, ui->pushButton50, ui->pushButton500, ui->pushButton1000};
    for (int id = 0; id < amounts.size(); ++id)
        m_amountGroup->addButton(amounts[id], id);
    m_payWayGroup = new QButtonGroup(this);
    m_payWayGroup->addButton(ui->pushButtonAliPay, 0);
    m_payWayGroup->addButton(ui->pushButtonWeixin, 1);
    ui->pushButton20->setChecked(true);
    ui->pushButtonAliPay->setChecked(true);
}

// Anything but a checked Alipay button counts as WeChat Pay; there is no result for "none".
PayWay DialogGiftChargeCenter::payWay() const
{
    return ui->pushButtonAliPay->isChecked() ? PayWay::Alipay : PayWay::WeChat;
}

void DialogGiftChargeCenter::showBalance()
{
    ui->labelBalance->setText(Money::amountText(g_dBalance));
}

void DialogGiftChargeCenter::showQrArea(bool isShown)
{
    ui->labelPix->setVisible(isShown);
    ui->labelQRCode->setVisible(isShown);
    ui->labelTips->setVisible(isShown);
}

// Checks in the order empty, malformed, zero, and returns the first notice that applies. An empty
// text gets the first notice, " 20" the second because trimming changes it, and an amount that
// parses to zero fen the third.
QString DialogGiftChargeCenter::amountProblem(const QString &amount)
{
    if (amount.isEmpty())
        return QStringLiteral("支付金额有误，请重新输入！");
    // The text goes to the platform as typed, so blanks around it are refused too.
    qint64 fen = 0;
    // The largest qint64 as limit means this dialog sets no ceiling of its own. fen is meaningful
    // only once parsing has succeeded, so the zero test has to come after this one.
    if (amount != amount.trimmed() || !Money::parseYuan(amount, std::numeric_limits<qint64>::max(), &fen))
        return QStringLiteral("输入不符合规范，请重新输入！");
    if (fen == 0)
        return QStringLiteral("充值金额为0，请重新输入");
    return QString();
}

// The amount buttons only write into the text field, and the field is what gets ordered. Text
// typed after a button was pressed therefore wins, even though that button stays checked.
void DialogGiftChargeCenter::on_pushButton20_clicked()
{
    ui->lineEditUserAmount->setText(QStringLiteral("20"));
}

void DialogGiftChargeCenter::on_pushButton50_clicked()
{
    ui->lineEditUserAmount->setText(QStringLiteral("50"));
}

void DialogGiftChargeCenter::on_pushButton500_clicked()
{
    ui->lineEditUserAmount->setText(QStringLiteral("500"));
}

void DialogGiftChargeCenter::on_pushButton1000_clicked()
{
    ui->lineEditUserAmount->setText(QStringLiteral("1000"));
}

void DialogGiftChargeCenter::on_pushButtonConfirm_clicked()
{
    // Read once, so the text that was checked is the same text that goes into the order and the
    // watch.
    const QString amount = ui->lineEditUserAmount->text();
    const QString problem = amountProblem(amount);
    if (!problem.isEmpty()) {
        ReplyNotice::show(problem);
        return;
    }
    // The confirm button stays enabled while the order is out. A second click places a newer order
    // with its own tag, and the reply to the first is then dropped.
    PaymentRequests::rechargeOrder(amount, payWay(), "DialogGiftChargeCenter::on_pushButtonConfirm_clicked")
        .send(this, &DialogGiftChargeCenter::slot_pay_reply_finished, m_poll->placeOrder(amount));
}

void DialogGiftChargeCenter::slot_pay_reply_finished(QJsonObject obj, void *tag)
{
    // The reply of a replaced order would show a code nobody is waiting for.
    if (!m_poll->isLatestOrder(tag))
        return;
    const QString orderId = PaymentRequests::showRechargeCode(obj, ui->labelQRCode);
    // Only a null text means that no code was shown. The confirm button then stays visible and the
    // user can try again.
    if (orderId.isNull())
        return;
    showQrArea(true);
    // With the button hidden, no second order can be placed from it while a code waits to be
    // scanned.
    ui->pushButtonConfirm->hide();
    ui->labelTips->setText(PayWays::scanText(payWay()));
    m_poll->watch(tag, orderId);
}

void DialogGiftChargeCenter::slot_timer_query_order_status()
{
    // The first tick replaces the scan hint with this text; endPaymentWatch() puts the hint back.
    ui->labelTips->setText(QStringLiteral("正在进行支付..."));
    PaymentRequests::orderStatus(m_poll->orderId())
        .send(this, &DialogGiftChargeCenter::slot_query_order_status, m_poll->statusTag());
    if (!m_poll->isWindowOver())
        return;
    // Stopped before the notice: its nested loop must not run more ticks of a watch
    // that is over.
    m_poll->stop();
    ReplyNotice::show(QStringLiteral("订单超时，支付失败！"));
    endPaymentWatch();
}

void DialogGiftChargeCenter::endPaymentWatch()
{
    // An expired code must not be scanned any more; a paid one has done its work.
    showQrArea(false);
    ui->pushButtonConfirm->show();
    ui->labelTips->setText(PayWays::scanText(payWay()));
}

void DialogGiftChargeCenter::slot_query_order_status(QJsonObject obj, void *tag)
{
    if (!m_poll->takePaid(obj, tag))
        return;
    m_poll->stop();
    // Done before the notice, which holds this method until it is closed, so the paid code is not
    // left on screen behind it. endPaymentWatch() repeats both steps and resets the hint.
    showQrArea(false);
    ui->pushButtonConfirm->show();
    ReplyNotice::show(QStringLiteral("支付成功！"));
    endPaymentWatch();
    // The new balance comes from the platform and is not worked out from the amount paid.
    PaymentRequests::userBalance().send(this, &DialogGiftChargeCenter::slot_query_userInfo);
}

void DialogGiftChargeCenter::slot_query_userInfo(QJsonObject obj, void *)
{
    // If the balance cannot be applied, the label keeps the old one; the recharge itself is not
    // affected.
    if (PaymentRequests::applyUserBalance(obj))
        showBalance();
}

// Connected by name in setupUi(), unlike the watch's tick, which needs its connect() in the
// constructor.
void DialogGiftChargeCenter::on_PButtonClose_clicked()
{
    accept();
}
