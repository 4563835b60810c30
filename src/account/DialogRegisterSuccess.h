#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QPixmap>

#include <memory>

namespace Ui { class DialogRegisterSuccess; }

// Shown once the platform took a registration: what the new account comes with, and
// "查看优惠券", which logs the account in with its nickname and password, loads its
// courses and opens the home window on its coupon page. Accepted only when the home
// window opened; closing it brings the login window back. A failed login or course
// list leaves it open for another try.
class DialogRegisterSuccess : public QDialog
{
    Q_OBJECT
public:
    explicit DialogRegisterSuccess(QWidget *parent = nullptr);
    ~DialogRegisterSuccess() override;

    // Stores the new account's id and writes it to the login state at once.
    void SetUserId(int userId);
    void SetNickName(const QString &nickName);
    void SetPassword(const QString &password);

    // A user-name login record for the new account, without remembered password or
    // automatic login, saved at once.
    void SaveLoginRecord();

public slots:
    void on_pushButtonCheckCoupon_clicked();
    void slot_PButtonLogin_reply_finished(QJsonObject obj, void *);
    void slot_GetCoursesLeft_reply(QJsonObject obj, void *);
    void slot_SelfLogin();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Ui::DialogRegisterSuccess> ui;
    QString m_password;   // memory only, like g_strUserPwd
    QString m_nickName;
    int m_userId = -1;
    // From a click until its chain has failed; after a success the window is done.
    bool m_isLoggingIn = false;
};
