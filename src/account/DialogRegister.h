#pragma once

#include <QDialog>
#include <QJsonObject>

#include <memory>

class SmsCodeSender;
namespace Ui { class DialogRegister; }

// Creates a new account: nickname, phone number proven by an SMS code, password twice
// and the agreement; then hands over to the registration-success window. Accepted only
// when that window logged the new account in; rejected otherwise, which brings the
// login window back. Run modally by the login window.
class DialogRegister : public QDialog
{
    Q_OBJECT
public:
    explicit DialogRegister(QWidget *parent = nullptr);
    ~DialogRegister() override;

public slots:
    void on_pushButtonGetVerifyNO_clicked();
    void on_pushButtonUserAgreement_clicked();
    void on_checkBoxAgreement_toggled(bool checked);
    void slot_check_verify_number_reply_finished(QJsonObject obj, void *);
    void slot_register_reply_finished(QJsonObject obj, void *);
    void on_pushButtonRegister_clicked();
    void on_pushButtonLogin_clicked();
    void on_lineEditInputPhoneNO_editingFinished();
    void on_lineEditInputPassword_editingFinished();
    void on_lineEditRepeatPassword_editingFinished();
    void on_lineEditInputVerifyNO_textChanged();
    void on_lineEditInputPhoneNO_textChanged();
    void slot_SelfLogin();
    void CheckRegEnable();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The fields as they stood at the click on "注册": the code is checked for this
    // phone number and the account made from these values, whatever is typed meanwhile.
    struct Submitted
    {
        QString name;
        QString phone;
        QString code;
        QString password;
    };

    void applyStyle();
    bool checkInput();
    void noticePasswordProblem(const QString &password);
    void showRegisterSuccess(int uiId);

    std::unique_ptr<Ui::DialogRegister> ui;
    SmsCodeSender *m_codeSender = nullptr;   // child of the code button
    Submitted m_submitted;
};
