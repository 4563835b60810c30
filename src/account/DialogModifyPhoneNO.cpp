/*
 * Runs a chain of three requests: check the code of the old number, check the code of the new one,
 * then store the new number for the logged-in user. Each reply handler starts the next request
 * only when its own reply succeeded, and the steps share the values captured in m_submitted at the
 * click. The phone fields control their own code buttons, while submit is enabled on leaving the
 * new code field and disabled again by each click. The login state changes only after the last
 * reply.
 */
#include "DialogModifyPhoneNO.h"
#include "ui_DialogModifyPhoneNO.h"

#include "AccountDialogStyle.h"
#include "core/OutsideText.h"
#include "core/ReplyNotice.h"
#include "AccountRequest.h"
#include "AccountRules.h"
#include "AccountTexts.h"
#include "FramelessWindow.h"
#include "SmsCodeSender.h"
#include "core/LoginState.h"

#include <QRegExpValidator>

namespace {
QString wrongPhone()
{
    return QStringLiteral("手机号不正确，请重新输入！");
}
} // namespace

DialogModifyPhoneNO::DialogModifyPhoneNO(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogModifyPhoneNO>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setStyleSheet(AccountDialogStyle());
    auto *digits = new QRegExpValidator(QRegExp(QStringLiteral("[0-9.]+$")), this);
    // Both phone fields share the one validator, which accepts digits and dots; whether a number
    // is complete is decided separately in the textChanged slots.
    ui->lineEditInputOldPhoneNO->setValidator(digits);
    ui->lineEditInputNewPhoneNO->setValidator(digits);
    m_oldCodeSender = new SmsCodeSender(ui->pushButtonGetOldVerifyNO);
    m_newCodeSender = new SmsCodeSender(ui->pushButtonGetNewVerifyNO);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    SetupFramelessWindow(this, ui->widgetTop);
}

DialogModifyPhoneNO::~DialogModifyPhoneNO() = default;

void DialogModifyPhoneNO::on_lineEditInputOldPhoneNO_textChanged(const QString &text)
{
    const bool isComplete = AccountRules::isCompletePhone(text);
    // Only a complete number is compared, since every unfinished one would differ from g_strPhone
    // and be wiped while it is being typed. clear() emits textChanged again, so this slot runs
    // once more for the empty text and settles the button there; hence the return.
    if (isComplete && text != g_strPhone) {
        ReplyNotice::showInputCheck(wrongPhone());
        ui->lineEditInputOldPhoneNO->clear();
        return;
    }
    // While the button is counting its state is left alone, so editing the number cannot enable it
    // before the count is over.
    if (!ui->pushButtonGetOldVerifyNO->isCounting())
        ui->pushButtonGetOldVerifyNO->setEnabled(isComplete);
}

void DialogModifyPhoneNO::on_lineEditInputNewPhoneNO_textChanged(const QString &text)
{
    if (!ui->pushButtonGetNewVerifyNO->isCounting())
        ui->pushButtonGetNewVerifyNO->setEnabled(AccountRules::isCompletePhone(text));
}

void DialogModifyPhoneNO::on_pushButtonGetOldVerifyNO_clicked()
{
    m_oldCodeSender->send(ui->lineEditInputOldPhoneNO->text(), QStringLiteral("1"));
}

void DialogModifyPhoneNO::on_pushButtonGetNewVerifyNO_clicked()
{
    m_newCodeSender->send(ui->lineEditInputNewPhoneNO->text(), QStringLiteral("sendRegistered"));
}

bool DialogModifyPhoneNO::isFilled() const
{
    // Tests presence only; whether the codes are right is learned from the replies.
    return !ui->lineEditInputOldPhoneNO->text().isEmpty()
           && !ui->lineEditInputOldVerifyNO->text().isEmpty()
           && !ui->lineEditInputNewPhoneNO->text().isEmpty()
           && !ui->lineEditInputNewVerifyNO->text().isEmpty();
}

void DialogModifyPhoneNO::on_lineEditInputNewVerifyNO_editingFinished()
{
    // This slot only enables. A field emptied afterwards leaves the button enabled, which is why
    // the click tests isFilled() again.
    if (!ui->pushButtonSubmit->isEnabled() && isFilled())
        ui->pushButtonSubmit->setEnabled(true);
}

void DialogModifyPhoneNO::on_pushButtonSubmit_clicked()
{
    // Disabled before anything else so that a second click cannot start a second chain. After the
    // incomplete-form notice it stays disabled until the new code field is left with all four
    // fields filled.
    ui->pushButtonSubmit->setEnabled(false);
    if (!isFilled()) {
        ReplyNotice::showInputCheck(wrongPhone());
        return;
    }
    // The values follow the member order of Submitted; all four are strings, so a swapped pair
    // would still compile.
    m_submitted = {ui->lineEditInputOldPhoneNO->text(), ui->lineEditInputOldVerifyNO->text(),
                   ui->lineEditInputNewPhoneNO->text(), ui->lineEditInputNewVerifyNO->text()};
    AccountRequest::checkCode(m_submitted.oldPhone, m_submitted.oldCode)
        .send(this, &DialogModifyPhoneNO::slot_check_old_verify_number_reply_finished);
}

// Shows a failed step's notice; true when the reply failed.
bool DialogModifyPhoneNO::failed(const QJsonObject &reply, bool isSubmitGivenBack)
{
    if (!ReplyNotice::showFailure(reply))
        return false;
    // True for the two code checks, where the user can correct a code and submit again; false for
    // the final store.
    if (isSubmitGivenBack)
        ui->pushButtonSubmit->setEnabled(true);
    return true;
}

void DialogModifyPhoneNO::slot_check_old_verify_number_reply_finished(QJsonObject obj, void *)
{
    if (failed(obj, true))
        return;
    AccountRequest::checkCode(m_submitted.newPhone, m_submitted.newCode)
        .send(this, &DialogModifyPhoneNO::slot_check_new_verify_number_reply_finished);
}

void DialogModifyPhoneNO::slot_check_new_verify_number_reply_finished(QJsonObject obj, void *)
{
    if (failed(obj, true))
        return;
    AccountRequest::updateUser(g_nUserId, {{"phone", m_submitted.newPhone}})
        .send(this, &DialogModifyPhoneNO::slot_submit_reply_finished);
}

void DialogModifyPhoneNO::slot_submit_reply_finished(QJsonObject obj, void *)
{
    // A failed store keeps "确定" disabled until the new code field is left again.
    if (failed(obj, false))
        return;
    ReplyNotice::show(QStringLiteral("修改手机号码成功！"));
    // The old-number field is compared with this value, so the next change must find the new
    // number here.
    g_strPhone = m_submitted.newPhone;
    accept();
}

void DialogModifyPhoneNO::slot_SelfLogin()
{
    reject();
}
