#pragma once

#include <QDialog>
#include <QJsonObject>

#include <memory>

namespace Ui {
class DialogInviteFriends;
}

// Sends an invitation text by SMS to the phone numbers the user types, through one group
// notice of the platform, which sends the messages and charges for those beyond the free
// ones. The dialog checks the texts and whether the balance looks enough, and asks for
// the user's online school first when the login did not tell it. Run modally on its
// opener's stack; accepted only after the platform took the invitation, rejected after
// any failure reply. Send stays disabled while a request is on its way, so a second
// click neither sends nor charges twice.
class DialogInviteFriends : public QDialog
{
    Q_OBJECT
public:
    explicit DialogInviteFriends(QWidget *parent = nullptr);
    ~DialogInviteFriends() override;

    // Whole yuan, free messages left, yuan per message.
    void setAccountInfo(int balance, int freeCount, double price);

public slots:
    void on_PButtonSend_clicked();
    void slot_queryDetailByUiId_finished(QJsonObject obj, void *);
    void slot_ToSendInvite_finished(QJsonObject obj, void *);
    void slot_SelfLogin();

private:
    void ToSendInvite();
    QString phoneText() const;
    QString messageText() const;
    // A failure reply: its notice, then the dialog ends rejected. True when it failed.
    bool endOnFailure(const QJsonObject &reply);
    void applyStyle();

    std::unique_ptr<Ui::DialogInviteFriends> ui;
    int m_nBalance = 0;
    int m_nFreeCount = 0;
    double m_dPrice = 0;
};
