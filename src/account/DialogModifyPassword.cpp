/*
 * Checks the three password fields locally, sends the new password as an update of the logged-in
 * user and copies it into the login state once the reply reports no failure. Typing in a field
 * only decides whether submit is enabled, and leaving one of the two new-password fields gives an
 * early notice. The click on submit repeats the checks in full, because neither of those steps
 * stops an unsuitable password. A failed check or reply leaves the dialog open for another try.
 */
#include "DialogModifyPassword.h"
#include "ui_DialogModifyPassword.h"

#include "AccountDialogStyle.h"
#include "core/OutsideText.h"
#include "core/ReplyNotice.h"
#include "AccountRequest.h"
#include "AccountRules.h"
#include "AccountTexts.h"
#include "FramelessWindow.h"
#include "core/LoginState.h"

#include <utility>

namespace {
constexpr int kModifyMinPasswordLength = 6;
} // namespace

DialogModifyPassword::DialogModifyPassword(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogModifyPassword>())
{
    // setupUi also connects the on_<object>_<signal> slots by name, so a widget in the form and
    // its slot here must be renamed together.
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setStyleSheet(AccountDialogStyle());
    // The call replaces the field's whole set of hints instead of adding to it, so each wanted
    // hint is listed.
    ui->lineEditInputOldPassword->setInputMethodHints(
        Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase
        | Qt::ImhNoPredictiveText);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    SetupFramelessWindow(this, ui->widgetTop);
}

DialogModifyPassword::~DialogModifyPassword() = default;

void DialogModifyPassword::updateSubmitEnabled()
{
    ui->pushButtonSubmit->setEnabled(!ui->lineEditInputOldPassword->text().isEmpty()
                                     && !ui->lineEditInputNewPassword->text().isEmpty()
                                     && !ui->lineEditRepeatNewPassword->text().isEmpty());
}

void DialogModifyPassword::on_lineEditInputOldPassword_textChanged(const QString &)
{
    updateSubmitEnabled();
}

void DialogModifyPassword::on_lineEditInputNewPassword_textChanged(const QString &)
{
    updateSubmitEnabled();
}

void DialogModifyPassword::on_lineEditRepeatNewPassword_textChanged(const QString &)
{
    updateSubmitEnabled();
}

void DialogModifyPassword::noticeShortPassword(const QString &text)
{
    // An empty field passes silently here, so tabbing through an untouched form shows nothing;
    // submit does not make this exception.
    const QString problem = AccountRules::passwordProblem(text, kModifyMinPasswordLength);
    if (!text.isEmpty() && !problem.isEmpty())
        ReplyNotice::showInputCheck(problem);
}

void DialogModifyPassword::on_lineEditInputNewPassword_editingFinished()
{
    noticeShortPassword(ui->lineEditInputNewPassword->text());
}

void DialogModifyPassword::on_lineEditRepeatNewPassword_editingFinished()
{
    noticeShortPassword(ui->lineEditRepeatNewPassword->text());
}

void DialogModifyPassword::on_pushButtonSubmit_clicked()
{
    const QString oldPassword = ui->lineEditInputOldPassword->text();
    const QString newPassword = ui->lineEditInputNewPassword->text();
    const QString repeated = ui->lineEditRepeatNewPassword->text();
    // The old password is one the account has; registration lets it be shorter than a
    // new one may be.
    const std::pair<QString, int> checks[] = {{oldPassword, AccountRules::kShortestAccountPassword},
                                              {newPassword, kModifyMinPasswordLength},
                                              {repeated, kModifyMinPasswordLength}};
    // The first problem ends the attempt, so one click shows at most one of these notices, the old
    // password's first.
    for (const auto &[password, minLength] : checks) {
        const QString problem = AccountRules::passwordProblem(password, minLength);
        if (!problem.isEmpty()) {
            ReplyNotice::showInputCheck(problem);
            return;
        }
    }
    if (repeated != newPassword) {
        ReplyNotice::showInputCheck(AccountTexts::passwordsDiffer());
        return;
    }
    // The comparison is made against the login state, without a request; a wrong old password
    // therefore never reaches the platform.
    if (oldPassword != g_strUserPwd) {
        ReplyNotice::show(QStringLiteral("原密码不正确！"));
        return;
    }
    m_sentPassword = newPassword;
    AccountRequest::updateUser(g_nUserId, {{"userPwd", newPassword}})
        .send(this, &DialogModifyPassword::slot_modify_password_reply_finished);
}

void DialogModifyPassword::slot_modify_password_reply_finished(QJsonObject obj, void *)
{
    // On failure the notice has been shown by this call, and g_strUserPwd keeps the password that
    // is still in force.
    if (ReplyNotice::showFailure(obj)) {
        return;
    }
    ReplyNotice::show(QStringLiteral("修改密码成功！"));
    // The next change in the same session compares its old password with this value; left unset,
    // it would refuse the password just stored.
    g_strUserPwd = m_sentPassword;
    accept();
}

void DialogModifyPassword::slot_SelfLogin()
{
    reject();
}
