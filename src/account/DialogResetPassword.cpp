#include "DialogResetPassword.h"
#include "ui_DialogResetPassword.h"

#include "core/ReplyNotice.h"
#include "AccountRequest.h"
#include "AccountTexts.h"
#include "FramelessWindow.h"
#include "SmsCodeSender.h"
#include "core/DrawWindowShadow.h"

#include <QJsonArray>
#include <QPainter>

namespace {
constexpr int kPhoneLength = 11;
constexpr int kMinCodeLength = 4;
constexpr int kMinPasswordLength = 6;
constexpr int kMaxPasswordLength = 20;

const char kStyle[] = R"(
QWidget#widgetBack { background: white; }
QLineEdit { border: none; border-bottom: 1px solid #EAEAEA; background: transparent; }
QLineEdit:focus { border-bottom: 1px solid rgb(0, 200, 255); }
QPushButton#pushButtonGetVerifyNO { color: white; background: rgb(0, 200, 255); border-radius: 3px; }
QPushButton#pushButtonGetVerifyNO:disabled { color: rgb(100, 100, 100); background: rgb(222, 222, 222); }
QPushButton#pushButtonResetPassword { color: white; background: #02C7FE; border-radius: 4px; min-height: 36px; }
QPushButton#pushButtonResetPassword:disabled { color: rgb(100, 100, 100); background: rgb(222, 222, 222); }
QPushButton[flat="true"] { border: none; }
)";
} // namespace

DialogResetPassword::DialogResetPassword(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogResetPassword>())
{
    ui->setupUi(this);
    setStyleSheet(QString::fromUtf8(kStyle));
    m_codeSender = new SmsCodeSender(ui->pushButtonGetVerifyNO);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->pushButtonReturn, &QPushButton::clicked, this, &QDialog::accept);
    SetupFramelessWindow(this);
}

DialogResetPassword::~DialogResetPassword() = default;

void DialogResetPassword::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawWindowShadow(this, painter);
}

void DialogResetPassword::CheckResetEnable()
{
    if (ui->pushButtonResetPassword->isEnabled())
        return;
    if (!ui->lineEditInputPhoneNO->text().isEmpty() && !ui->lineEditInputVerifyNO->text().isEmpty()
        && !ui->lineEditInputPassword->text().isEmpty()
        && !ui->lineEditRepeatPassword->text().isEmpty())
        ui->pushButtonResetPassword->setEnabled(true);
}

void DialogResetPassword::on_lineEditInputPhoneNO_textChanged()
{
    if (ui->lineEditInputPhoneNO->text().length() != kPhoneLength)
        return;
    ui->pushButtonGetVerifyNO->setEnabled(true);
    CheckResetEnable();
}

void DialogResetPassword::on_lineEditInputPhoneNO_editingFinished()
{
    CheckResetEnable();
}

void DialogResetPassword::on_lineEditInputVerifyNO_textChanged()
{
    if (ui->lineEditInputVerifyNO->text().length() >= kMinCodeLength)
        CheckResetEnable();
}

void DialogResetPassword::on_lineEditRepeatPassword_textChanged(const QString &)
{
    CheckResetEnable();
}

// Shows the length notice a non-empty password text deserves; true when it showed one.
bool DialogResetPassword::showLengthFailure(const QString &text)
{
    if (text.length() < kMinPasswordLength)
        ReplyNotice::showInputCheck(AccountTexts::passwordTooShort(kMinPasswordLength));
    else if (text.length() > kMaxPasswordLength)
        ReplyNotice::showInputCheck(AccountTexts::passwordTooLong(kMaxPasswordLength));
    else
        return false;
    return true;
}

void DialogResetPassword::on_lineEditInputPassword_editingFinished()
{
    if (!ui->lineEditInputPassword->text().isEmpty())
        showLengthFailure(ui->lineEditInputPassword->text());
}

void DialogResetPassword::on_lineEditRepeatPassword_editingFinished()
{
    const QString repeated = ui->lineEditRepeatPassword->text();
    if (repeated.isEmpty())
        return;
    showLengthFailure(repeated);
    if (repeated != ui->lineEditInputPassword->text())
        ReplyNotice::showInputCheck(AccountTexts::passwordsDiffer());
}

bool DialogResetPassword::CheckPassword()
{
    const QString password = ui->lineEditInputPassword->text();
    const QString repeated = ui->lineEditRepeatPassword->text();
    if (showLengthFailure(password) || showLengthFailure(repeated))
        return false;
    if (password != repeated) {
        ReplyNotice::showInputCheck(AccountTexts::passwordsDiffer());
        return false;
    }
    return true;
}

void DialogResetPassword::on_pushButtonGetVerifyNO_clicked()
{
    m_codeSender->send(ui->lineEditInputPhoneNO->text(), QStringLiteral("1"));
}

void DialogResetPassword::on_pushButtonResetPassword_clicked()
{
    if (!CheckPassword())
        return;
    ui->pushButtonResetPassword->setEnabled(false);
    AccountRequest::checkCode(ui->lineEditInputPhoneNO->text(), ui->lineEditInputVerifyNO->text())
        .send(this, &DialogResetPassword::slot_check_verify_number_reply_finished);
}

// A failed step of the chain gives the reset button back; true when the reply failed.
bool DialogResetPassword::failed(const QJsonObject &reply)
{
    const QString failure = PlatformRequest::failureText(reply);
    if (failure.isEmpty())
        return false;
    ui->pushButtonResetPassword->setEnabled(true);
    ReplyNotice::show(failure);
    return true;
}

void DialogResetPassword::slot_check_verify_number_reply_finished(QJsonObject obj, void *)
{
    if (failed(obj))
        return;
    AccountRequest::findUser(ui->lineEditInputPhoneNO->text())
        .send(this, &DialogResetPassword::slot_get_userInfo_reply_finished);
}

void DialogResetPassword::slot_get_userInfo_reply_finished(QJsonObject obj, void *)
{
    if (failed(obj))
        return;
    const QJsonArray rows = obj.value("body").toObject().value("rows").toArray();
    if (rows.isEmpty()) {
        failed(QJsonObject());
        return;
    }
    const int uiId = rows.first().toObject().value("uiId").toVariant().toInt();
    AccountRequest::updateUser(uiId, {{"userPwd", ui->lineEditInputPassword->text()}})
        .send(this, &DialogResetPassword::slot_reset_password_reply_finished);
}

void DialogResetPassword::slot_reset_password_reply_finished(QJsonObject obj, void *)
{
    if (failed(obj))
        return;
    ReplyNotice::show(QStringLiteral("找回密码成功！"));
    ui->pushButtonResetPassword->setEnabled(true);
    accept();
}

void DialogResetPassword::slot_SelfLogin()
{
    reject();
}
