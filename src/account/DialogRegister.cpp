/*
 * Registers an account in two requests: the SMS code is checked first, and only a successful reply
 * leads to the creation of the user. The slots of the fields control the code button and the
 * register button and show early notices, while checkInput() makes the binding local checks at the
 * click. Both requests and the success dialog use the values captured in m_submitted, so later
 * typing has no effect on them. The result of the success dialog becomes the result of this one.
 */
#include "DialogRegister.h"
#include "ui_DialogRegister.h"

#include "AccountDialogStyle.h"
#include "core/OutsideText.h"
#include "core/ReplyNotice.h"
#include "AccountRequest.h"
#include "AccountRules.h"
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
constexpr int kRegisterMinCodeLength = 4;
// The lower bound of the 2-11 range named in the nickname notice.
constexpr int kRegisterMinNickNameLength = 2;
// The platform takes passwords of 4 characters, whatever the placeholder asks for.
constexpr int kRegisterMinPasswordLength = AccountRules::kShortestAccountPassword;

// The failure a reply reports, in this form's wording; empty for a success.
QString failureShown(const QJsonObject &reply)
{
    // Both reply handlers read an empty result as success, so registrationFailure has to return an
    // empty text for an empty text.
    return AccountTexts::registrationFailure(
        PlatformRequest::failureText(reply));
}

// The links ("< 返回", the agreement, "立即登录") are blue.
const char kRegisterStyle[] = R"(
QPushButton[flat="true"] { color: rgb(0, 200, 255); }
)";
} // namespace

DialogRegister::DialogRegister(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogRegister>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    // One validator serves the phone and the code field; it accepts digits and dots and sets no
    // length.
    auto *digits = new QRegExpValidator(QRegExp(QStringLiteral("[0-9\\.]+$")), this);
    ui->lineEditInputPhoneNO->setValidator(digits);
    ui->lineEditInputVerifyNO->setValidator(digits);
    // The sender is given the same rewording function that failureShown() uses, so failures to
    // send a code are worded like those of the registration itself.
    m_codeSender = new SmsCodeSender(ui->pushButtonGetVerifyNO, AccountTexts::registrationFailure);
    connect(ui->pushButtonReturn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    SetupFramelessWindow(this);
}

DialogRegister::~DialogRegister() = default;

void DialogRegister::applyStyle()
{
    // Starts from a copy of the current font, so the family and the other attributes stay and only
    // the size changes.
    QFont font = this->font();
    font.setPointSize(10);
    setFont(font);
    // This form's rules come last in the sheet, where they win over earlier ones of equal
    // specificity.
    setStyleSheet(AccountDialogStyle(QString::fromUtf8(kAccountUnderlinedFields) + kRegisterStyle));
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
    // Has to come before exec(), which does not return until the agreement is closed.
    CloseOnLoginElsewhere(&agreement);
    agreement.exec();
}

void DialogRegister::on_checkBoxAgreement_toggled(bool)
{
    CheckRegEnable();
}

void DialogRegister::on_lineEditInputPhoneNO_textChanged()
{
    // Typing only enables the button, as soon as the number is complete. Deleting a digit does not
    // disable it here; that happens when the field is left.
    if (AccountRules::isCompletePhone(ui->lineEditInputPhoneNO->text()))
        ui->pushButtonGetVerifyNO->setEnabled(true);
}

void DialogRegister::on_lineEditInputPhoneNO_editingFinished()
{
    const bool isComplete = AccountRules::isCompletePhone(ui->lineEditInputPhoneNO->text());
    // Sets the button both ways, unlike the textChanged slot.
    ui->pushButtonGetVerifyNO->setEnabled(isComplete);
    if (!isComplete)
        ReplyNotice::showInputCheck(AccountTexts::phoneLength());
    CheckRegEnable();
}

// An empty field is too short as well.
void DialogRegister::noticePasswordProblem(const QString &password)
{
    const QString problem = AccountRules::passwordProblem(password, kRegisterMinPasswordLength);
    if (!problem.isEmpty())
        ReplyNotice::showInputCheck(problem);
}

void DialogRegister::on_lineEditInputPassword_editingFinished()
{
    noticePasswordProblem(ui->lineEditInputPassword->text());
    CheckRegEnable();
}

void DialogRegister::on_lineEditRepeatPassword_editingFinished()
{
    noticePasswordProblem(ui->lineEditRepeatPassword->text());
    CheckRegEnable();
}

void DialogRegister::on_lineEditInputVerifyNO_textChanged()
{
    // Shorter codes do not refresh the register button: with three characters nothing happens, the
    // fourth triggers the check.
    if (ui->lineEditInputVerifyNO->text().length() >= kRegisterMinCodeLength)
        CheckRegEnable();
}

void DialogRegister::CheckRegEnable()
{
    // Looks only for presence and the ticked agreement; lengths, forbidden words and equal
    // passwords wait for checkInput().
    const bool isFilled = !ui->lineEditInputName->text().isEmpty()
                          && !ui->lineEditInputPhoneNO->text().isEmpty()
                          && !ui->lineEditInputVerifyNO->text().isEmpty()
                          && !ui->lineEditInputPassword->text().isEmpty()
                          && !ui->lineEditRepeatPassword->text().isEmpty();
    ui->pushButtonRegister->setEnabled(isFilled && ui->checkBoxAgreement->isChecked());
}

// Stops at the first problem and shows one notice for it, going from the nickname's length and
// wording to the passwords' form and then their equality. The phone number and the code are not
// examined here; the code is judged by the first request.
bool DialogRegister::checkInput()
{
    const QString name = ui->lineEditInputName->text();
    const QString password = ui->lineEditInputPassword->text();
    const QString repeated = ui->lineEditRepeatPassword->text();
    // A one-character name fails here (1 < 2), and so does an empty one.
    if (name.length() < kRegisterMinNickNameLength) {
        ReplyNotice::showInputCheck(QStringLiteral("昵称长度2-11位，请检查后重新输入！"));
        return false;
    }
    if (!DataCenter::instance()->checkKeywords(name)) {
        ReplyNotice::showShared(QStringLiteral("昵称非法，请检查！"));
        return false;
    }
    QString problem = AccountRules::passwordProblem(password, kRegisterMinPasswordLength);
    // The repetition is examined only when the password itself had no problem, so a single message
    // remains to be shown.
    if (problem.isEmpty())
        problem = AccountRules::passwordProblem(repeated, kRegisterMinPasswordLength);
    if (!problem.isEmpty()) {
        ReplyNotice::showInputCheck(problem);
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
    // Prevents a second registration while the requests are under way; both reply handlers enable
    // the button again on failure.
    ui->pushButtonRegister->setEnabled(false);
    // The order must match the members of m_submitted: name, phone, code, password.
    m_submitted = {ui->lineEditInputName->text(), ui->lineEditInputPhoneNO->text(),
                   ui->lineEditInputVerifyNO->text(), ui->lineEditInputPassword->text()};
    AccountRequest::checkCode(m_submitted.phone, m_submitted.code)
        .send(this, &DialogRegister::slot_check_verify_number_reply_finished);
}

void DialogRegister::slot_check_verify_number_reply_finished(QJsonObject obj, void *)
{
    const QString failure = failureShown(obj);
    if (!failure.isEmpty()) {
        ReplyNotice::show(failure);
        // The form keeps its contents, so the user can correct the code and click again.
        ui->pushButtonRegister->setEnabled(true);
        return;
    }
    // Built from the captured values, so the phone number stored is the one whose code was just
    // checked.
    AccountRequest::createUser({{"nickName", m_submitted.name},
                                {"userPwd", m_submitted.password},
                                {"phone", m_submitted.phone},
                                {"isManager", "0"}})
        .send(this, &DialogRegister::slot_register_reply_finished);
}

void DialogRegister::slot_register_reply_finished(QJsonObject obj, void *)
{
    const QString failure = failureShown(obj);
    if (!failure.isEmpty()) {
        ui->pushButtonRegister->setEnabled(true);
        ReplyNotice::show(failure);
        return;
    }
    // If this dialog runs in exec(), hiding it ends that loop, but exec() cannot return before
    // this slot does. The accept() or reject() made in showRegisterSuccess() therefore still sets
    // the result the caller gets.
    hide();
    // Going through QVariant takes the id as a JSON number or as a numeric string; a missing id
    // becomes 0.
    showRegisterSuccess(obj.value("body").toObject().value("uiId").toVariant().toInt());
}

void DialogRegister::showRegisterSuccess(int uiId)
{
    // The setters must run before exec(), which blocks until the user has chosen.
    DialogRegisterSuccess success;
    CloseOnLoginElsewhere(&success);
    success.SetUserId(uiId);
    success.SetPassword(m_submitted.password);
    success.SetNickName(m_submitted.name);
    // Accepting tells this dialog's caller that the success dialog was accepted; closing it in
    // another way is passed on as a rejection, although the account exists by then.
    if (success.exec() == QDialog::Accepted)
        accept();
    else
        reject();
}

void DialogRegister::on_pushButtonLogin_clicked()
{
    // Ends like the return and close buttons, so the caller cannot tell these three apart by the
    // result.
    reject();
}

void DialogRegister::slot_SelfLogin()
{
    reject();
}
