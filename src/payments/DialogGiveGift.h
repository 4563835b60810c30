#pragma once

#include "payments/GiftRecord.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QVector>

#include <memory>

namespace Ui { class DialogGiveGift; }

// The modal choice of a paid gift for someone in the open chat: the platform's gifts as
// a grid, a receiver, a count. Giving is charged to the balance; exec() ends accepted
// only once the platform confirmed the gift, and the chat page then reads the choice
// through the accessors below and sends the gift message.
class DialogGiveGift : public QDialog
{
    Q_OBJECT
public:
    // `receivers`: the user ids that may receive the gift, in the receiver box's order.
    explicit DialogGiveGift(QList<int> receivers, QWidget *parent = nullptr);
    ~DialogGiveGift() override;

    // The receiver chosen in the box; -1 when there is none.
    int receiverId() const;
    // The chosen gift; -1 and empty texts while none is chosen.
    int selectedGiftId() const;
    QString selectedGiftImage() const;
    QString selectedGiftName() const;
    // The count as typed or chosen; 0 when it is no number.
    int giftCount() const;
    // The count when it is a whole number above 0, else 0.
    static int validCount(const QString &text);

    const QVector<GiftRecord> &gifts() const { return m_gifts; }

signals:
    void signal_set_giftItem_checked(int, bool);

public slots:
    void slot_SelfLogin();

private slots:
    void on_PButtonRecharge_clicked();
    void slot_queryGiftList_finished(QJsonObject obj, void *);
    void on_PButtonGive_clicked();
    void on_tableWidget_cellClicked(int row, int column);
    void slot_reply_sendgift_reply(QJsonObject obj, void *);
    void slot_reply_update_balance(QJsonObject obj, void *);

private:
    void applyStyle();
    void setUpTable();
    void refreshGiftTable();
    const GiftRecord *chosenGift() const;

    std::unique_ptr<Ui::DialogGiveGift> ui;
    int m_nChosenIndex = -1;
    QVector<GiftRecord> m_gifts;
    QList<int> m_receivers;
};
