#pragma once

#include <QDialog>
#include <QJsonObject>

#include <memory>

class SmsCodeSender;
namespace Ui { class DialogModifyPhoneNO; }

// Moves the logged-in account to a new phone number once SMS codes to the current and
// to the new number were both checked by the platform, one after the other. On success
// the login state takes the new number (no new login). Its close button accepts; a
// login elsewhere rejects.
class DialogModifyPhoneNO : public QDialog
{
    Q_OBJECT
public:
    explicit DialogModifyPhoneNO(QWidget *parent = nullptr);
    ~DialogModifyPhoneNO() override;

public slots:
    void on_lineEditInputNewVerifyNO_editingFinished();
    void on_pushButtonSubmit_clicked();
    void on_pushButtonGetOldVerifyNO_clicked();
    void on_pushButtonGetNewVerifyNO_clicked();
    void slot_check_old_verify_number_reply_finished(QJsonObject obj, void *);
    void slot_check_new_verify_number_reply_finished(QJsonObject obj, void *);
    void slot_submit_reply_finished(QJsonObject obj, void *);
    void on_lineEditInputOldPhoneNO_textChanged(const QString &text);
    void on_lineEditInputNewPhoneNO_textChanged(const QString &text);
    void slot_SelfLogin();

private:
    // The four fields as they stood at the click on "确定": every step of the chain works
    // on these, so typing while a reply is on its way changes nothing that is checked or
    // stored.
    struct Submitted
    {
        QString oldPhone;
        QString oldCode;
        QString newPhone;
        QString newCode;
    };

    bool isFilled() const;
    bool failed(const QJsonObject &reply, bool isSubmitGivenBack);

    std::unique_ptr<Ui::DialogModifyPhoneNO> ui;
    SmsCodeSender *m_oldCodeSender = nullptr;   // children of their buttons
    SmsCodeSender *m_newCodeSender = nullptr;
    Submitted m_submitted;
};
