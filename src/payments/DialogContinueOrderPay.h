#pragma once

#include "payments/PayWays.h"

#include <QDialog>
#include <QJsonObject>

#include <memory>

class QButtonGroup;
class QrPayPoll;
namespace Ui { class DialogContinueOrderPay; }

// Pays an order that is still open: from the balance, or by a WeChat Pay or Alipay code
// watched until the platform lists the order as paid. exec() ends accepted only for a
// payment the platform confirmed; "×" and a login elsewhere reject.
class DialogContinueOrderPay : public QDialog
{
    Q_OBJECT
public:
    DialogContinueOrderPay(const QString &orderNo, double price, QWidget *parent = nullptr);
    ~DialogContinueOrderPay() override;

    // The watch over a QR payment, for tests to step its clock.
    QrPayPoll *payPoll() const { return m_poll; }

public slots:
    void slot_SelfLogin();

private slots:
    void on_pushButtonPay_clicked();
    void slot_reply_byResource(QJsonObject obj, void *tag);
    void slot_reply_update_balance(QJsonObject obj, void *);
    void slot_timer_query_order_status();
    void slot_query_order_status(QJsonObject obj, void *tag);

private:
    void applyStyle();
    void buildPayWays();
    PayWay checkedWay() const;
    void setPayOut(bool isOut);
    void showBalance();
    void refreshBalance();
    void endQrCode();

    std::unique_ptr<Ui::DialogContinueOrderPay> ui;
    QButtonGroup *m_payWayGroup = nullptr;
    QrPayPoll *m_poll = nullptr;
    bool m_isBalancePaid = false;   // the platform confirmed a balance payment
};
