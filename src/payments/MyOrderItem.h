#pragma once

#include <QDateTime>
#include <QWidget>

#include <memory>

namespace Ui { class MyOrderItem; }

// One row of the orders page: number, goods, amount and time of an order, with
// "继续完成" to pay it while it is unpaid and "删除" to delete it.
class MyOrderItem : public QWidget
{
    Q_OBJECT
public:
    explicit MyOrderItem(QWidget *parent = nullptr);
    ~MyOrderItem() override;

    void setOrder(int noType, int noId, const QString &noOrderid, int noPayStatus, const QString &noGoodsName,
                  double noMoney, const QDateTime &createTime, int noGoodsId);
    int orderId() const { return m_noId; }

signals:
    // The user asked to delete the order.
    void signal_my_order_item_remove(int noId);
    // True while the payment dialog runs.
    void Signal_SubShowMask(bool bState);
    // The order was paid here, which the platform confirmed. It is not deleted for that:
    // the platform keeps it among the completed orders.
    void signal_my_order_item_paid(int noId);

private slots:
    void on_pushButtonRemove_clicked();
    void on_pushButtonContinue_clicked();

private:
    std::unique_ptr<Ui::MyOrderItem> ui;
    int m_noId = 0;
    QString m_noOrderid;
    double m_noMoney = 0;
};
