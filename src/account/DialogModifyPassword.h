#pragma once

#include <QDialog>
#include <QJsonObject>

#include <memory>

namespace Ui { class DialogModifyPassword; }

// Replaces the logged-in account's password: the old one must match the password the
// login state holds; on success the login state takes the new one (no new login).
// Its close button accepts, as a success does; a login elsewhere rejects.
class DialogModifyPassword : public QDialog
{
    Q_OBJECT
public:
    explicit DialogModifyPassword(QWidget *parent = nullptr);
    ~DialogModifyPassword() override;

public slots:
    void on_pushButtonSubmit_clicked();
    void on_lineEditRepeatNewPassword_textChanged(const QString &);
    void on_lineEditInputOldPassword_textChanged(const QString &);
    void slot_modify_password_reply_finished(QJsonObject obj, void *);
    void on_lineEditInputNewPassword_textChanged(const QString &);
    void on_lineEditInputNewPassword_editingFinished();
    void on_lineEditRepeatNewPassword_editingFinished();
    void slot_SelfLogin();

private:
    void updateSubmitEnabled();
    void noticeShortPassword(const QString &text);

    std::unique_ptr<Ui::DialogModifyPassword> ui;
    QString m_sentPassword;   // the new password of the request under way
};
