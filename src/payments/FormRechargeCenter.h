#pragma once

#include "payments/PayWays.h"

#include <QJsonObject>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QrPayPoll;
namespace Ui { class FormRechargeCenter; }

// The recharge page of the personal centre. There is no confirm step: every change of
// the amount or the pay way asks for a recharge order, whose QR code shows at once and
// is watched for about a minute, the countdown on screen. A paid order brings the
// success notice and the new balance.
class FormRechargeCenter : public QWidget
{
    Q_OBJECT
public:
    // The seconds a code is watched, counted down on screen once a second; a status
    // query goes out on every fifth.
    static constexpr int kCountdownSeconds = 60;
    static constexpr int kQueryEverySeconds = 5;

    explicit FormRechargeCenter(QWidget *parent = nullptr);
    ~FormRechargeCenter() override;

    // Shows the logged-in account's name.
    void showAccount();
    QString accountName() const;

    // The order watch, for tests to step its clock.
    QrPayPoll *payPoll() const { return m_poll; }

private slots:
    void on_pushButtonConfirm_clicked();
    void on_pushButton20_clicked();
    void on_pushButton50_clicked();
    void on_pushButton500_clicked();
    void on_pushButton1000_clicked();
    void on_pushButtonAliPay_clicked();
    void on_pushButtonWeixin_clicked();
    void on_lineEditUserAmount_textChanged(const QString &text);
    void slot_pay_reply_finished(QJsonObject obj, void *tag);
    void slot_timer_query_order_status();
    void slot_query_order_status(QJsonObject obj, void *tag);
    void slot_query_userInfo(QJsonObject obj, void *);

private:
    void applyStyle();
    void buildGroups();
    PayWay payWay() const;
    QString checkedPresetAmount() const;
    void choosePreset(const QString &amount);
    void endCountdown();
    void showPaidNotice(const QString &amount);

    std::unique_ptr<Ui::FormRechargeCenter> ui;
    QButtonGroup *m_presetGroup = nullptr;
    QButtonGroup *m_payWayGroup = nullptr;
    QrPayPoll *m_poll = nullptr;
    int m_countdown = kCountdownSeconds;
};
