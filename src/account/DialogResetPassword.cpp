#include "DialogResetPassword.h"
#include "ui_DialogResetPassword.h"

#include "AccountDialogStyle.h"
#include "core/OutsideText.h"
#include "core/ReplyNotice.h"
#include "AccountRequest.h"
#include "AccountRules.h"
#include "AccountTexts.h"
#include "FramelessWindow.h"
#include "SmsCodeSender.h"
#include "core/DrawWindowShadow.h"

#include <QJsonArray>
#include <QPainter>

namespace {
constexpr int kResetMinCodeLength = 4;
constexpr int kResetMinPasswordLength = 6;

// Reset's disabled buttons are a darker grey than the other account forms'.
const char kResetStyle[] = R"(
QPushButton#pushButtonGetVerifyNO:disabled, QPushButton#pushButtonResetPassword:disabled { color: rgb(100, 100, 100); }
)";
} // namespace

DialogResetPassword::DialogResetPassword(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogResetPassword>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setStyleSheet(AccountDialogStyle(QString::fromUtf8(kAccountUnderlinedFields) + kResetStyle));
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

bool DialogResetPassword::isFilled() const
{
    return !ui->lineEditInputPhoneNO->text().isEmpty() && !ui->lineEditInputVerifyNO->text().isEmpty()
           && !ui->lineEditInputPassword->text().isEmpty()
           && !ui->lineEditRepeatPassword->text().isEmpty();
}

// Unlike registration's, this button is never taken back once the fields were all
// filled: a click still runs the password checks first, and an emptied phone or code
// field only earns the platform's refusal, shown like any other.
// Only ever enables, unlike registration's rule: once all four fields were filled the
// button stays on, and a field emptied later is caught by the click's own password check
// or by the platform's refusal of the code.
void DialogResetPassword::CheckResetEnable()
{
    ui->pushButtonResetPassword->setEnabled(ui->pushButtonResetPassword->isEnabled() || isFilled());
}

void DialogResetPassword::on_lineEditInputPhoneNO_textChanged()
{
    if (!AccountRules::isCompletePhone(ui->lineEditInputPhoneNO->text()))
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
    if (ui->lineEditInputVerifyNO->text().length() >= kResetMinCodeLength)
        CheckResetEnable();
}

void DialogResetPassword::on_lineEditRepeatPassword_textChanged(const QString &)
{
    CheckResetEnable();
}

// Shows the length notice a non-empty password text deserves; true when it showed one.
bool DialogResetPassword::showLengthFailure(const QString &text)
{
    const QString problem = AccountRules::passwordProblem(text, kResetMinPasswordLength);
    if (problem.isEmpty())
        return false;
    ReplyNotice::showInputCheck(problem);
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
    m_submitted = {ui->lineEditInputPhoneNO->text(), ui->lineEditInputVerifyNO->text(),
                   ui->lineEditInputPassword->text()};
    AccountRequest::checkCode(m_submitted.phone, m_submitted.code)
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
    AccountRequest::findUser(m_submitted.phone)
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
    AccountRequest::updateUser(uiId, {{"userPwd", m_submitted.password}})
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
