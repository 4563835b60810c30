#pragma once

#include <QDialog>
#include <QJsonObject>

#include <memory>

class SmsCodeSender;
namespace Ui { class DialogResetPassword; }

// A new password for a user who forgot it: the phone number is proven by an SMS code,
// the account is found by that number and its password replaced. No login follows.
// Accepted after a reset and by "< 返回" and "×" (the login window then shows itself
// again); rejected by Escape and a login elsewhere.
class DialogResetPassword : public QDialog
{
    Q_OBJECT
public:
    explicit DialogResetPassword(QWidget *parent = nullptr);
    ~DialogResetPassword() override;

    // The local check of the two password fields; shows the first failure.
    bool CheckPassword();
    // Enables the reset button once all four fields hold text; never disables it.
    void CheckResetEnable();

public slots:
    void on_lineEditInputPhoneNO_editingFinished();
    void on_lineEditRepeatPassword_editingFinished();
    void on_lineEditInputPassword_editingFinished();
    void on_lineEditRepeatPassword_textChanged(const QString &text);
    void on_pushButtonResetPassword_clicked();
    void slot_check_verify_number_reply_finished(QJsonObject obj, void *);
    void slot_reset_password_reply_finished(QJsonObject obj, void *);
    void slot_get_userInfo_reply_finished(QJsonObject obj, void *);
    void on_pushButtonGetVerifyNO_clicked();
    void slot_SelfLogin();
    void on_lineEditInputVerifyNO_textChanged();
    void on_lineEditInputPhoneNO_textChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The fields as they stood at the click on "找回密码": the account found, the code
    // checked and the password stored all belong to this one phone number.
    struct Submitted
    {
        QString phone;
        QString code;
        QString password;
    };

    bool isFilled() const;
    bool showLengthFailure(const QString &text);
    bool failed(const QJsonObject &reply);

    std::unique_ptr<Ui::DialogResetPassword> ui;
    SmsCodeSender *m_codeSender = nullptr;   // child of the code button
    Submitted m_submitted;
};
