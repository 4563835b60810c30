#pragma once

#include "core/CourseInfo.h"
#include "payments/PayWays.h"

#include <QDateTime>
#include <QDialog>
#include <QJsonObject>
#include <QList>

#include <memory>

class QButtonGroup;
class QNetworkAccessManager;
class QNetworkReply;
class QrPayPoll;
class WidgetBuyCoupon;
namespace Ui { class DialogBuyCourse; }

// The modal purchase of one priced course: its summary, the user's coupons for it with
// the amount to pay, and the payment. Course cards and search rows run it with exec();
// it ends accepted only once the platform confirmed the purchase, rejected by its
// close and recharge buttons and by a login elsewhere (slot_SelfLogin). Once a balance
// payment is confirmed every way out ends accepted, also while the purchase record
// still runs: the money is taken, so the opener must enrol the course.
class DialogBuyCourse : public QDialog
{
    Q_OBJECT
public:
    // `orderId`: an open order of the course to pay again; 0 places a new one.
    DialogBuyCourse(const CourseInfo &course, int orderId, QWidget *parent = nullptr);
    ~DialogBuyCourse() override;

    // The coupon chosen now (its `sucId`), 0 for none.
    int chosenCouponId() const { return m_nCouponId; }
    // The watch over a QR payment, for tests to step its clock.
    QrPayPoll *payPoll() const { return m_poll; }

signals:
    // The dimming of the opener's window may go: the dialog closes or the purchase is done.
    void Signal_ColseShowMask();

public slots:
    void slot_SelfLogin();
    void reject() override;

private slots:
    void slot_reply_query_lesson_coupon_msg(QJsonObject obj, void *);
    void slot_radiogroup_update_paymoney(int nIndex);
    void slot_update_button_state(int nIndex);
    void slot_reply_commit_visit_statistics_info(QJsonObject obj, void *);
    void on_PButtonClose_clicked();
    void slot_reply_bycourse(QJsonObject obj, void *tag);
    void slot_reply_update_balance(QJsonObject obj, void *);
    void slot_timer_query_order_status();
    void slot_query_order_status(QJsonObject obj, void *tag);
    void on_PButtonPay_clicked();
    void on_PButtonRecharge_clicked();
    void on_PButtonBalance_clicked();
    void on_PButtonWeChat_clicked();
    void on_PButtonAlipay_clicked();
    void slot_findCourseinfoById_reply(QJsonObject obj, void *);

private:
    // One coupon row below the "no coupon" row, in reply order.
    struct CouponChoice
    {
        int sucId = 0;
        qint64 amountFen = 0;
    };

    void applyStyle();
    void buildPayWays();
    void queryCoupons();
    void showCourseInfo();
    void addCouponRow(const QJsonObject &coupon, int position);
    void showPayable(qint64 couponFen);
    void showBalance();

    // Payment.
    PayWay checkedWay() const;
    void placeOrder();
    void setOrderOut(bool isOut);
    void updatePayWays();
    void showPayButtons(bool isShown);
    void showQrCode(const QString &qrCode);
    void refreshBalance();

    // Purchase record, after a balance payment.
    void queryCourseInfo();
    void readPublicAddress();
    void publicAddressRead(QNetworkReply *reply);
    void sendVisit(const QString &publicAddress);
    static QString localIpAddress();

    std::unique_ptr<Ui::DialogBuyCourse> ui;
    int m_nCouponId = 0;
    int m_nOrderId = 0;
    CourseInfo m_course;
    QList<CouponChoice> m_coupons;
    QButtonGroup *m_payWayGroup = nullptr;
    QButtonGroup *m_couponGroup = nullptr;
    QrPayPoll *m_poll = nullptr;
    qint64 m_payableFen = 0;
    bool m_isOrderOut = false;        // an order request is on its way
    bool m_isBalancePaid = false;     // the platform confirmed a balance payment
    int m_nVisitCourseOrg = 0;        // `niId` of the bought course, for the record
    QDateTime m_visitTime;
    QNetworkAccessManager *m_pageReader = nullptr;
};
