#pragma once

#include "payments/PayWays.h"

#include <QDialog>
#include <QJsonObject>

#include <memory>

class QButtonGroup;
class QrPayPoll;
namespace Ui { class DialogGiftChargeCenter; }

// The recharge dialog a purchase opens when the balance is short: the user picks or
// types an amount, pays the recharge order by a WeChat Pay or Alipay code, and sees the
// new balance here and in the home window. It stays open until its close button, which
// always accepts; openers run it with exec() and do not read the result.
class DialogGiftChargeCenter : public QDialog
{
    Q_OBJECT
public:
    explicit DialogGiftChargeCenter(QWidget *parent = nullptr);
    ~DialogGiftChargeCenter() override;

    // The order watch, for tests to step its clock.
    QrPayPoll *payPoll() const { return m_poll; }

    // The check of a typed amount: empty text for a valid one, else the notice to show.
    static QString amountProblem(const QString &amount);

private slots:
    void on_pushButton20_clicked();
    void on_pushButton50_clicked();
    void on_pushButton500_clicked();
    void on_pushButton1000_clicked();
    void on_pushButtonConfirm_clicked();
    void slot_pay_reply_finished(QJsonObject obj, void *tag);
    void slot_timer_query_order_status();
    void slot_query_order_status(QJsonObject obj, void *tag);
    void slot_query_userInfo(QJsonObject obj, void *);
    void on_PButtonClose_clicked();

private:
    void applyStyle();
    void buildGroups();
    PayWay payWay() const;
    void showBalance();
    void showQrArea(bool isShown);
    void endPaymentWatch();

    std::unique_ptr<Ui::DialogGiftChargeCenter> ui;
    QButtonGroup *m_amountGroup = nullptr;
    QButtonGroup *m_payWayGroup = nullptr;
    QrPayPoll *m_poll = nullptr;
};
