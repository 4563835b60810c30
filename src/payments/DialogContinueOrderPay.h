#pragma once

#include <QDialog>
#include <QJsonObject>

#include <memory>

namespace Ui { class DialogContinueOrderPay; }

// Pays an order that is still open, from the balance: one orders/toPay, and once the
// platform confirms it the new balance, here and in the home window. exec() ends
// accepted only for a payment the platform confirmed; "×" rejects.
class DialogContinueOrderPay : public QDialog
{
    Q_OBJECT
public:
    DialogContinueOrderPay(const QString &orderNo, double price, QWidget *parent = nullptr);
    ~DialogContinueOrderPay() override;

private slots:
    void on_pushButtonPay_clicked();
    void slot_reply_byResource(QJsonObject obj, void *);
    void slot_reply_update_balance(QJsonObject obj, void *);

private:
    void showBalance();

    std::unique_ptr<Ui::DialogContinueOrderPay> ui;
};
