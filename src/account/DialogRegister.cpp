#include "DialogRegister.h"
#include "ui_DialogRegister.h"

#include "core/ReplyNotice.h"
#include "AccountRequest.h"
#include "AccountTexts.h"
#include "CloseOnLoginElsewhere.h"
#include "DialogRegisterSuccess.h"
#include "DialogUserAgreement.h"
#include "FramelessWindow.h"
#include "SmsCodeSender.h"
#include "core/DataCenter.h"
#include "core/DrawWindowShadow.h"
#include "core/LoginState.h"

#include <QPainter>
#include <QRegExpValidator>

namespace {
constexpr int kPhoneLength = 11;
constexpr int kMinCodeLength = 4;
constexpr int kMinNickNameLength = 2;
// The platform takes passwords of 4 characters, whatever the placeholder asks for.
constexpr int kMinPasswordLength = 4;

const char kStyle[] = R"(
QLineEdit { border: none; border-bottom: 1px solid #EAEAEA; background: transparent; }
QLineEdit:focus { border-bottom: 1px solid rgb(0, 200, 255); }
QPushButton#pushButtonGetVerifyNO { color: white; background: rgb(0, 200, 255); border-radius: 3px; }
QPushButton#pushButtonGetVerifyNO:disabled { color: rgb(155, 155, 155); background: rgb(222, 222, 222); }
QPushButton#pushButtonRegister { color: white; background: #02C7FE; border-radius: 4px; min-height: 36px; }
QPushButton#pushButtonRegister:disabled { color: rgb(155, 155, 155); background: rgb(222, 222, 222); }
QPushButton[flat="true"] { border: none; color: rgb(0, 200, 255); }
QWidget#widgetBack { background: white; }
)";
} // namespace

DialogRegister::DialogRegister(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogRegister>())
{
    ui->setupUi(this);
    applyStyle();
    auto *digits = new QRegExpValidator(QRegExp(QStringLiteral("[0-9\\.]+$")), this);
    ui->lineEditInputPhoneNO->setValidator(digits);
    ui->lineEditInputVerifyNO->setValidator(digits);
    m_codeSender = new SmsCodeSender(ui->pushButtonGetVerifyNO);
    connect(ui->pushButtonReturn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    SetupFramelessWindow(this);
}

DialogRegister::~DialogRegister() = default;

void DialogRegister::applyStyle()
{
    QFont font = this->font();
    font.setPointSize(10);
    setFont(font);
    setStyleSheet(QString::fromUtf8(kStyle));
}

void DialogRegister::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawWindowShadow(this, painter);
}

void DialogRegister::on_pushButtonGetVerifyNO_clicked()
{
    m_codeSender->send(ui->lineEditInputPhoneNO->text(), QStringLiteral("sendRegistered"));
}

void DialogRegister::on_pushButtonUserAgreement_clicked()
{
    DialogUserAgreement agreement;
    CloseOnLoginElsewhere(&agreement);
    agreement.exec();
}

void DialogRegister::on_checkBoxAgreement_toggled(bool)
{
    CheckRegEnable();
}

void DialogRegister::on_lineEditInputPhoneNO_textChanged()
{
    if (ui->lineEditInputPhoneNO->text().length() == kPhoneLength)
        ui->pushButtonGetVerifyNO->setEnabled(true);
}

void DialogRegister::on_lineEditInputPhoneNO_editingFinished()
{
    const bool isComplete = ui->lineEditInputPhoneNO->text().length() == kPhoneLength;
    ui->pushButtonGetVerifyNO->setEnabled(isComplete);
    if (!isComplete)
        ReplyNotice::showInputCheck(AccountTexts::phoneLength());
    CheckRegEnable();
}

void DialogRegister::on_lineEditInputPassword_editingFinished()
{
    if (ui->lineEditInputPassword->text().length() < kMinPasswordLength)
        ReplyNotice::showInputCheck(AccountTexts::passwordTooShort(kMinPasswordLength));
    CheckRegEnable();
}

void DialogRegister::on_lineEditRepeatPassword_editingFinished()
{
    if (ui->lineEditRepeatPassword->text().length() < kMinPasswordLength)
        ReplyNotice::showInputCheck(AccountTexts::passwordTooShort(kMinPasswordLength));
    CheckRegEnable();
}

void DialogRegister::on_lineEditInputVerifyNO_textChanged()
{
    if (ui->lineEditInputVerifyNO->text().length() >= kMinCodeLength)
        CheckRegEnable();
}

void DialogRegister::CheckRegEnable()
{
    const bool isFilled = !ui->lineEditInputName->text().isEmpty()
                          && !ui->lineEditInputPhoneNO->text().isEmpty()
                          && !ui->lineEditInputVerifyNO->text().isEmpty()
                          && !ui->lineEditInputPassword->text().isEmpty()
                          && !ui->lineEditRepeatPassword->text().isEmpty();
    ui->pushButtonRegister->setEnabled(isFilled && ui->checkBoxAgreement->isChecked());
}

bool DialogRegister::checkInput()
{
    const QString name = ui->lineEditInputName->text();
    const QString password = ui->lineEditInputPassword->text();
    const QString repeated = ui->lineEditRepeatPassword->text();
    if (name.length() < kMinNickNameLength) {
        ReplyNotice::showInputCheck(QStringLiteral("昵称长度2-11位，请检查后重新输入！"));
        return false;
    }
    if (!DataCenter::instance()->checkKeywords(name)) {
        ReplyNotice::showShared(QStringLiteral("昵称非法，请检查！"));
        return false;
    }
    if (password.length() < kMinPasswordLength || repeated.length() < kMinPasswordLength) {
        ReplyNotice::showInputCheck(AccountTexts::passwordTooShort(kMinPasswordLength));
        return false;
    }
    if (password != repeated) {
        ReplyNotice::showInputCheck(AccountTexts::passwordsDiffer());
        return false;
    }
    return true;
}

void DialogRegister::on_pushButtonRegister_clicked()
{
    if (!checkInput())
        return;
    ui->pushButtonRegister->setEnabled(false);
    AccountRequest::checkCode(ui->lineEditInputPhoneNO->text(), ui->lineEditInputVerifyNO->text())
        .send(this, &DialogRegister::slot_check_verify_number_reply_finished);
}

void DialogRegister::slot_check_verify_number_reply_finished(QJsonObject obj, void *)
{
    if (ReplyNotice::showFailure(obj)) {
        ui->pushButtonRegister->setEnabled(true);
        return;
    }
    AccountRequest::createUser({{"nickName", ui->lineEditInputName->text()},
                                {"userPwd", ui->lineEditInputPassword->text()},
                                {"phone", ui->lineEditInputPhoneNO->text()},
                                {"isManager", "0"}})
        .send(this, &DialogRegister::slot_register_reply_finished);
}

void DialogRegister::slot_register_reply_finished(QJsonObject obj, void *)
{
    const QString failure = PlatformRequest::failureText(obj);
    if (!failure.isEmpty()) {
        ui->pushButtonRegister->setEnabled(true);
        ReplyNotice::show(failure);
        return;
    }
    hide();
    showRegisterSuccess(obj.value("body").toObject().value("uiId").toVariant().toInt());
}

void DialogRegister::showRegisterSuccess(int uiId)
{
    DialogRegisterSuccess success;
    CloseOnLoginElsewhere(&success);
    success.SetUserId(uiId);
    success.SetPassword(ui->lineEditInputPassword->text());
    success.SetNickName(ui->lineEditInputName->text());
    if (success.exec() == QDialog::Accepted)
        accept();
    else
        reject();
}

void DialogRegister::on_pushButtonLogin_clicked()
{
    reject();
}

void DialogRegister::slot_SelfLogin()
{
    reject();
}
