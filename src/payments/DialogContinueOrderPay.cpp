#include "payments/DialogContinueOrderPay.h"
#include "ui_DialogContinueOrderPay.h"

#include "core/DialogTip.h"
#include "core/FilterDrag.h"
#include "core/LoginState.h"
#include "core/Money.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "home/DialogHomePage.h"
#include "payments/PayWays.h"

DialogContinueOrderPay::DialogContinueOrderPay(const QString &orderNo, double price, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogContinueOrderPay>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    installEventFilter(new FilterDrag(this));
    setAttribute(Qt::WA_TranslucentBackground);
    ui->widget->setStyleSheet(QStringLiteral("QWidget#widget{background:white;border-radius:10px;}"
                                             "QLabel{color:rgb(102,102,102);font:14px;}"));
    ui->PButtonBalance->setStyleSheet(QStringLiteral("QPushButton{background:#f5f5f5;border:none;border-radius:4px;}"
                                                     "QPushButton:checked{background:#ffbc11;color:white;}"));
    ui->pushButtonPay->setStyleSheet(
        QStringLiteral("QPushButton{background:#02C7FE;color:white;border:none;border-radius:4px;font:16px;}"));
    ui->PButtonClose->setStyleSheet(QStringLiteral("QPushButton{border:none;color:#999999;font:16px;}"));
    ui->labelOrderNo->setText(orderNo);
    ui->labelPrice->setText(Money::shortText(price));
    ui->labelQRCode->hide();
    showBalance();
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::reject);
}

DialogContinueOrderPay::~DialogContinueOrderPay() = default;

void DialogContinueOrderPay::showBalance()
{
    ui->PButtonBalance->setText(QStringLiteral("余额\n%1").arg(Money::shortText(g_dBalance)));
}

void DialogContinueOrderPay::on_pushButtonPay_clicked()
{
    PlatformRequest("mbs", "orders", "toPay",
                    {{"noOrderNo", ui->labelOrderNo->text()},
                     {"payType", PayWays::openOrderCode(PayWay::Balance)},
                     {"type", "1"},
                     {"orderPrice", ui->labelPrice->text()},
                     {"uiId", QString::number(g_nUserId)},
                     {"noActiveType", "0"}})
        .send(this, &DialogContinueOrderPay::slot_reply_byResource);
}

void DialogContinueOrderPay::slot_reply_byResource(QJsonObject obj, void *)
{
    const QString failure = PlatformRequest::failureText(obj);
    if (!failure.isEmpty()) {
        DialogTip box(this);
        box.SetTipContent(failure, QString(), QString(), ReplyNotice::kReplyMs, true);
        box.exec();
        return;
    }
    // Only a payment the platform confirmed counts; a refusal without a text is none.
    if (obj.value("code").toVariant().toInt() != 0)
        return;
    PlatformRequest("aas", "organization", "queryDetailByUiId", {{"uiId", QString::number(g_nUserId)}, {"page", "1"}})
        .send(this, &DialogContinueOrderPay::slot_reply_update_balance);
}

void DialogContinueOrderPay::slot_reply_update_balance(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，获取用户列表失败！")))
        return;
    g_dBalance = obj.value("body").toObject().value("blance").toVariant().toDouble();
    showBalance();
    if (g_pHomePage)
        g_pHomePage->UpdateBalance();
    accept();
}
