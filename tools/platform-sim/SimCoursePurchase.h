#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class FakePlatform;
class SimDataSet;
class SimPayments;

// Buying courses on the simulator (mbs): the users' coupons, the purchase order paid by
// balance or by a QR code, and the visit records a balance purchase sends; beside them
// the outside page that tells a caller its public address ("/sim/ip").
//
// A purchase costs the course's `ciPrice` less the chosen coupon, never below 0; the
// coupon must be the buyer's, unused and valid for the course, and is used once the
// order is paid. A paid purchase makes the buyer a student of the course; the order of a
// free course (price 0, no coupon) does so at once, and is refused for a member.
//
// Seeded coupons for the teacher 1001: four unused (two for "几何入门" 2002, one for
// every course, one for two courses), one used and one expired. A new account gets the
// three coupons of 30 yuan its registration window shows: "天降红包" for a particular
// course (2002) and twice "精品课程优惠券" for every course, valid from the day it
// registered for a month.
class SimCoursePurchase
{
public:
    static constexpr const char *kIpPagePath = "/sim/ip";
    // The address the page reports.
    static constexpr const char *kPublicAddress = "203.0.113.7";

    SimCoursePurchase(SimDataSet &data, SimPayments &payments, QDate today = QDate::currentDate());

    // Adds the routes and the page; this object must outlive the platform.
    void install(FakePlatform &platform);

    QJsonObject queryUserCoupon(const QJsonObject &params) const;
    QJsonObject queryUserCouponList(const QJsonObject &params) const;
    QJsonObject saveOrUpdate(const QJsonObject &params);
    QJsonObject saveVisit(const QJsonObject &params);
    // The welcome coupons of a new account.
    void giveWelcomeCoupons(int uiId, QDate today = QDate::currentDate());

    // The visit records received, oldest first.
    const QJsonArray &visits() const { return m_visits; }

private:
    struct Coupon
    {
        int uiId = 0;
        int sucId = 0;
        int sucMoney = 0;          // whole yuan
        int sucStatus = 1;         // 1 unused, 2 used, 3 expired
        QString ncName;
        QList<int> courseIds;      // empty: every course
        QString validDate;         // "yyyy-MM-dd hh:mm:ss"
    };

    void seed(QDate today);
    Coupon *findCoupon(int uiId, int sucId);
    bool appliesTo(const Coupon &coupon, int ciId) const;
    QJsonObject couponRow(const Coupon &coupon) const;
    void completePurchase(int uiId, int ciId, int sucId);

    SimDataSet &m_data;
    SimPayments &m_payments;
    QList<Coupon> m_coupons;
    QJsonArray m_visits;
};
