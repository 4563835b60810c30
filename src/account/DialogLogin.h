#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QPixmap>

#include "LoginRequest.h"

#include <memory>

class CrashDumpUpload;
class DeviceIdProbe;
class QButtonGroup;
class SmsCodeSender;
namespace Ui { class DialogLogin; }

// The login window: frameless with a painted drop shadow, dragged by its upper part,
// login by user name and password or by phone number and SMS code, the remembered
// users of this computer and automatic login with the stored ticket. Its construction
// also computes the device id and reports crash dumps. After a successful login it
// stays alive, hidden, until logout closes it; it deletes itself when closed.
class DialogLogin : public QDialog
{
    Q_OBJECT
public:
    explicit DialogLogin(QWidget *parent = nullptr);
    ~DialogLogin() override;

    // Ticks or unticks automatic login; logout unticks it before the loop runs again.
    void SetAutoLogin(bool isAutoLogin);
    // Stores the record of the login that has just succeeded.
    void SaveLoginRecord();
    // Asks for the user's course list for the data centre.
    void QueryAnswerCourses();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Escape never closes the login window.
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_pushButtonPWLogin_clicked();
    void on_pushButtonSMLogin_clicked();
    void on_CBoxUser_currentIndexChanged(const QString &userName);
    void on_CBoxRememberPassword_toggled(bool isChecked);
    void on_CBoxPhoneNo_editTextChanged(const QString &phone);
    void on_pushButtonGetVerifyNO_clicked();
    void on_PButtonRegister_clicked();
    void on_PButtonForgetPassword_clicked();
    void on_pushButtonUserAgreement_clicked();
    void slot_PButtonLogin_clicked();
    void slot_auto_login();
    void slot_PButtonLogin_reply_finished(QJsonObject object, void *user_data);
    void slot_GetCoursesLeft_reply(QJsonObject object, void *user_data);

private:
    void applyStyle();
    void watchInputFields();
    void followHintLooks();
    void InitLoginRecords();
    void UploadDumpFiles();
    bool isPasswordMode() const;
    // The user name or phone of the current mode, as its field reads (a hint included).
    QString typedAccount() const;
    // The first failed input check: its message (empty when the form may be sent) and
    // whether it shows in a box of its own rather than the shared one.
    struct InputProblem
    {
        QString text;
        bool isOwnBox = false;
    };
    InputProblem inputProblem() const;
    void sendLogin(const QString &ticketId);
    void updateCodeButton();

    std::unique_ptr<Ui::DialogLogin> ui;
    QButtonGroup *m_modeButtons = nullptr;
    DeviceIdProbe *m_deviceIdProbe = nullptr;
    CrashDumpUpload *m_crashDumpUpload = nullptr;
    SmsCodeSender *m_codeSender = nullptr;   // child of the code button
    // The login under way, as it was sent: its record is saved from these values, not
    // from fields the user may have changed while the reply was on its way.
    LoginRequest m_sentLogin;
};
