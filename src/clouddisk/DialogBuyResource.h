#pragma once

#include "payments/PayWays.h"

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include <memory>

class QButtonGroup;
class QrPayPoll;
struct ResourceNode;
namespace Ui {
class DialogBuyResource;
}

// Buys one priced resource of the cloud disk from its owner, by balance or by a WeChat
// Pay or Alipay QR code whose order is polled every 8 s for 60 s. Accepted once the
// platform confirmed the payment, and then also when the balance refresh after it fails
// or the time-out notice is up: a paid resource is never offered for payment again.
class DialogBuyResource : public QDialog
{
    Q_OBJECT
public:
    // `resource` is read only and outlives the dialog.
    explicit DialogBuyResource(ResourceNode *resource, QWidget *parent = nullptr);
    ~DialogBuyResource() override;

    // The watch over the QR order; tests step its clock.
    QrPayPoll &poll() const { return *m_pPoll; }

public slots:
    void slot_SelfLogin();

private slots:
    void on_pushButtonRecharge_clicked();
    void on_pushButtonPay_clicked();
    void slot_query_resource_infomation_by_id(QJsonObject obj, void *);
    void slot_query_user_infomation(QJsonObject obj, void *);
    void slot_reply_update_balance(QJsonObject obj, void *);
    void slot_reply_byResource(QJsonObject obj, void *order);
    void slot_timer_query_order_status();
    void slot_query_order_status(QJsonObject obj, void *status);
    void on_PButtonWeChat_clicked();
    void on_PButtonAlipay_clicked();
    void on_PButtonBalance_clicked();

private:
    void applyStyle();
    PayWay checkedWay() const;
    void showQrLayout(bool isQr);
    void setOrderOut(bool isOut);
    void updatePayWays();
    void payByQr();
    void paid(const QString &text);
    void showBalance();

    std::unique_ptr<Ui::DialogBuyResource> ui;
    QrPayPoll *m_pPoll = nullptr;           // child
    QButtonGroup *m_pPayWays = nullptr;     // child
    ResourceNode *m_pResource = nullptr;    // not owned
    bool m_bPaid = false;
    bool m_bOrderOut = false;               // an order request is on its way
};
