#include "core/ModalRun.h"
#include "payments/FormRechargeCenter.h"
#include "ui_FormRechargeCenter.h"

#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "payments/DialogShowMessage.h"
#include "payments/PaymentRequests.h"
#include "payments/QrPayPoll.h"
#include "payments/RechargeLook.h"

#include <QButtonGroup>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

constexpr int kTickMs = 1000;
// The page counts whole seconds: only from 61 s on is a code past its minute, so
// ticks that come a little late do not cut the last one off.
constexpr qint64 kWindowMs = 61000 - 1;

bool isWholeAmount(const QString &text)
{
    static const QRegularExpression kWhole(QStringLiteral("^[1-9]\\d*$"));
    return kWhole.match(text).hasMatch();
}

} // namespace

FormRechargeCenter::FormRechargeCenter(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::FormRechargeCenter>()),
      m_poll(new QrPayPoll(kTickMs, kWindowMs, this))
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    buildGroups();
    showAccount();
    ui->labelMoney->setText(ui->lineEditUserAmount->text());
    ui->pushButtonConfirm->hide();
    connect(m_poll, &QrPayPoll::signal_tick, this, &FormRechargeCenter::slot_timer_query_order_status);
    // The page asks for its first code as soon as it exists.
    on_pushButtonConfirm_clicked();
}

FormRechargeCenter::~FormRechargeCenter() = default;

void FormRechargeCenter::applyStyle()
{
    setStyleSheet(QStringLiteral("FormRechargeCenter{background:white;}"
                                 "QLabel{color:rgb(150,150,150);font:14px;}"));
    for (QPushButton *preset : {ui->pushButton20, ui->pushButton50, ui->pushButton500, ui->pushButton1000})
        preset->setStyleSheet(RechargeLook::amountButtonStyle());
    ui->pushButtonAliPay->setStyleSheet(RechargeLook::payButtonStyle(PayWay::Alipay));
    ui->pushButtonWeixin->setStyleSheet(RechargeLook::payButtonStyle(PayWay::WeChat));
    ui->labelQRCode->setStyleSheet(RechargeLook::qrCodeStyle());
    ui->labelMoney->setStyleSheet(QStringLiteral("color:red;font:bold 18px;"));
    ui->labelTimeLeaps->setStyleSheet(QStringLiteral("color:red;font:14px;"));
    ui->labelAppPayType->setStyleSheet(QStringLiteral("color:#0097F0;font:14px;"));
}

void FormRechargeCenter::buildGroups()
{
    m_presetGroup = new QButtonGroup(this);
    for (QPushButton *preset : {ui->pushButton20, ui->pushButton50, ui->pushButton500, ui->pushButton1000})
        m_presetGroup->addButton(preset);
    m_payWayGroup = new QButtonGroup(this);
    m_payWayGroup->addButton(ui->pushButtonAliPay);
    m_payWayGroup->addButton(ui->pushButtonWeixin);
}

void FormRechargeCenter::showAccount()
{
    ui->labelAcountName->setText(g_strNickName);
}

QString FormRechargeCenter::accountName() const
{
    return ui->labelAcountName->text();
}

PayWay FormRechargeCenter::payWay() const
{
    return ui->pushButtonAliPay->isChecked() ? PayWay::Alipay : PayWay::WeChat;
}

QString FormRechargeCenter::checkedPresetAmount() const
{
    QAbstractButton *preset = m_presetGroup->checkedButton();
    return preset ? preset->text().remove(QStringLiteral("元")) : QStringLiteral("20");
}

void FormRechargeCenter::on_pushButtonConfirm_clicked()
{
    if (m_poll->isRunning()) {
        m_poll->stop();
        endCountdown();
    }
    QString amount = ui->lineEditUserAmount->text();
    if (!isWholeAmount(amount)) {
        amount = checkedPresetAmount();
        // This request is the one order of the change; the field's own handling must
        // not post a second.
        const QSignalBlocker quiet(ui->lineEditUserAmount);
        ui->lineEditUserAmount->setText(amount);
    }
    PaymentRequests::rechargeOrder(amount, payWay(), "FormRechargeCenter::on_pushButtonConfirm_clicked")
        .send(this, &FormRechargeCenter::slot_pay_reply_finished, m_poll->placeOrder(amount));
}

void FormRechargeCenter::choosePreset(const QString &amount)
{
    // A new text orders through the field's handling; the same text orders here, so a
    // click always asks for exactly one fresh code.
    if (ui->lineEditUserAmount->text() == amount)
        on_pushButtonConfirm_clicked();
    else
        ui->lineEditUserAmount->setText(amount);
}

void FormRechargeCenter::on_pushButton20_clicked()
{
    choosePreset(QStringLiteral("20"));
}

void FormRechargeCenter::on_pushButton50_clicked()
{
    choosePreset(QStringLiteral("50"));
}

void FormRechargeCenter::on_pushButton500_clicked()
{
    choosePreset(QStringLiteral("500"));
}

void FormRechargeCenter::on_pushButton1000_clicked()
{
    choosePreset(QStringLiteral("1000"));
}

void FormRechargeCenter::on_pushButtonAliPay_clicked()
{
    on_pushButtonConfirm_clicked();
}

void FormRechargeCenter::on_pushButtonWeixin_clicked()
{
    on_pushButtonConfirm_clicked();
}

void FormRechargeCenter::on_lineEditUserAmount_textChanged(const QString &text)
{
    if (isWholeAmount(text))
        on_pushButtonConfirm_clicked();
}

void FormRechargeCenter::slot_pay_reply_finished(QJsonObject obj, void *tag)
{
    // A reply to a replaced amount or pay way would show a code for the wrong order.
    if (!m_poll->isLatestOrder(tag))
        return;
    const QString orderId = PaymentRequests::showRechargeCode(obj, ui->labelQRCode);
    if (orderId.isNull())
        return;
    m_poll->watch(tag, orderId);
    ui->labelMoney->setText(m_poll->amount());
    ui->labelAppPayType->setText(PayWays::appText(payWay()));
}

void FormRechargeCenter::endCountdown()
{
    ui->labelAppPayType->setText(PayWays::appText(payWay()));
    ui->labelTimeLeaps->setText(QString::number(kCountdownSeconds));
    m_countdown = kCountdownSeconds;
}

void FormRechargeCenter::slot_timer_query_order_status()
{
    if (m_countdown == 0) {
        m_poll->stop();
        endCountdown();
        return;
    }
    --m_countdown;
    ui->labelTimeLeaps->setText(QStringLiteral("%1").arg(m_countdown, 2, 10, QLatin1Char('0')));
    if (m_countdown % kQueryEverySeconds != 0)
        return;
    PaymentRequests::rechargeStatus(m_poll->orderId())
        .send(this, &FormRechargeCenter::slot_query_order_status, m_poll->statusTag());
    // Only ticks that came late reach this before the countdown ends the window.
    if (m_poll->isWindowOver()) {
        m_poll->stop();
        endCountdown();
    }
}

void FormRechargeCenter::slot_query_order_status(QJsonObject obj, void *tag)
{
    if (!m_poll->takePaid(obj, tag))
        return;
    m_poll->stop();
    ui->labelTimeLeaps->setText(QString::number(kCountdownSeconds));
    m_countdown = kCountdownSeconds;
    ui->labelAppPayType->setText(PayWays::appText(payWay()));
    PaymentRequests::userBalance().send(this, &FormRechargeCenter::slot_query_userInfo);
    // Last: a login elsewhere may delete this page while the notice runs.
    showPaidNotice(m_poll->amount());
}

void FormRechargeCenter::showPaidNotice(const QString &amount)
{
    // No parent: the page may be deleted under the run, and with it a child notice.
    DialogShowMessage notice(nullptr);
    notice.setAmount(amount.toDouble());
    ModalRun::run(notice);
}

void FormRechargeCenter::slot_query_userInfo(QJsonObject obj, void *)
{
    PaymentRequests::applyUserBalance(obj);
}
