/*
 * Sells courses: it lists a user's coupons, works out the price in fen, takes the payment and
 * enrols the buyer. A free course and a balance payment are completed within the request. A WeChat
 * or Alipay order is handed to the payments object with a callback that completes it later. All
 * three ways end in completePurchase(), which uses up the coupon and adds the student, so the
 * effects of a purchase belong there. Coupons and visits live in this object, courses and members
 * in the shared data set.
 */
#include "SimCoursePurchase.h"

#include "SimCourses.h"
#include "SimDataSet.h"
#include "SimPayments.h"

#include "FakePlatform/FakePlatform.h"

#include <QUrlQuery>
#include <QtMath>

namespace {

constexpr int kTeacher = 1001;
constexpr int kPricedCourse = 2002;
constexpr int kPurchaseOrderType = 1;
constexpr qint64 kFenPerYuan = 100;
const QString kBalance = QStringLiteral("1");
const QString kWeChat = QStringLiteral("2");
const QString kAlipay = QStringLiteral("3");

// A missing or non-numeric parameter gives 0, which for `sucId` means that no coupon was chosen.
int idParam(const QJsonObject &params, const char *key)
{
    return params.value(QLatin1String(key)).toString().toInt();
}

qint64 priceFen(const QJsonObject &course)
{
    const QJsonValue price = course.value("ciPrice");
    // The price may be a string or a number. Rounding is needed because the product can fall just
    // short of a whole fen: 19.9 * 100 is slightly below 1990 in floating point, and cutting it
    // off would give 1989.
    return qRound64((price.isString() ? price.toString().toDouble() : price.toDouble()) * kFenPerYuan);
}

} // namespace

SimCoursePurchase::SimCoursePurchase(SimDataSet &data, SimPayments &payments, QDate today)
    : m_data(data), m_payments(payments)
{
    seed(today);
}

// Dates are counted from `today`, so the coupons keep their meaning whenever the simulator starts.
// Ids run from 8001 to 8006.
void SimCoursePurchase::seed(QDate today)
{
    const QString later = today.addMonths(2).toString("yyyy-MM-dd") + QStringLiteral(" 23:59:59");
    const QString past = today.addDays(-3).toString("yyyy-MM-dd") + QStringLiteral(" 23:59:59");
    int id = 8000;
    m_coupons = {
        {kTeacher, ++id, 10, 1, QStringLiteral("新课立减"), {kPricedCourse}, later},
        {kTeacher, ++id, 30, 1, QStringLiteral("几何专享"), {kPricedCourse}, later},
        {kTeacher, ++id, 5, 1, QStringLiteral("天降红包"), {}, later},
        {kTeacher, ++id, 120, 1, QStringLiteral("双课通用"), {2001, kPricedCourse}, later},
        {kTeacher, ++id, 20, 2, QStringLiteral("开学礼"), {}, later},
        {kTeacher, ++id, 15, 3, QStringLiteral("限时券"), {2001}, past},
    };
}

void SimCoursePurchase::giveWelcomeCoupons(int uiId, QDate today)
{
    const QString until = today.addMonths(1).toString("yyyy-MM-dd") + QStringLiteral(" 23:59:59");
    int id = 8000;
    // New ids continue after the highest one in use, because a coupon is looked up by its id.
    // After the seed's 8006 the first new account gets 8007 to 8009.
    for (const Coupon &coupon : m_coupons)
        id = qMax(id, coupon.sucId);
    m_coupons.append({uiId, ++id, 30, 1, QStringLiteral("天降红包"), {kPricedCourse}, until});
    for (int i = 0; i < 2; ++i)
        m_coupons.append({uiId, ++id, 30, 1, QStringLiteral("精品课程优惠券"), {}, until});
}

void SimCoursePurchase::install(FakePlatform &platform)
{
    platform.addRoute("mbs", "coupon", "queryUserCoupon",
                      [this](const QJsonObject &params) { return queryUserCoupon(params); });
    platform.addRoute("mbs", "coupon", "queryUserCouponList",
                      [this](const QJsonObject &params) { return queryUserCouponList(params); });
    platform.addRoute("mbs", "orders", "saveOrUpdate",
                      [this](const QJsonObject &params) { return saveOrUpdate(params); });
    platform.addRoute("mbs", "visitStatis", "saveVisit",
                      [this](const QJsonObject &params) { return saveVisit(params); });
    platform.addGetRoute(kIpPagePath, [](const QUrlQuery &) {
        return FakeReply::raw(QStringLiteral("<html><body><div id=\"ipadcode\" style=\"display:none\"> %1</div>"
                                             "</body></html>")
                                  .arg(QLatin1String(kPublicAddress))
                                  .toUtf8(),
                              "text/html");
    });
}

bool SimCoursePurchase::appliesTo(const Coupon &coupon, int ciId) const
{
    return coupon.courseIds.isEmpty() || coupon.courseIds.contains(ciId);
}

// Lists the coupons usable for one course: the user's own, unused and valid for it. These are the
// conditions saveOrUpdate() checks again when one is chosen, so the two must agree.
QJsonObject SimCoursePurchase::queryUserCoupon(const QJsonObject &params) const
{
    const int uiId = idParam(params, "uiId");
    const int ciId = idParam(params, "ciId");
    QJsonArray rows;
    for (const Coupon &coupon : m_coupons) {
        if (coupon.uiId == uiId && coupon.sucStatus == 1 && appliesTo(coupon, ciId))
            rows.append(QJsonObject{{"sucId", coupon.sucId}, {"sucMoney", coupon.sucMoney},
                                    {"ncName", coupon.ncName}, {"validDate", coupon.validDate}});
    }
    return FakePlatform::okReply(QJsonObject{{"rows", rows}});
}

QJsonObject SimCoursePurchase::couponRow(const Coupon &coupon) const
{
    QJsonArray names;
    for (int ciId : coupon.courseIds)
        names.append(m_data.course(ciId).value("ciName"));
    // `ncId` carries the same number as `sucId` in the other list. `ncScope` is "1" for every
    // course, with `ciName` then empty, and "2" for the named courses.
    return QJsonObject{{"ncId", coupon.sucId}, {"ncName", coupon.ncName}, {"ncType", QStringLiteral("满减")},
                       {"ciName", names}, {"ncScope", coupon.courseIds.isEmpty() ? "1" : "2"},
                       {"sucMoney", coupon.sucMoney}, {"sucStatus", coupon.sucStatus},
                       {"validDate", coupon.validDate}};
}

QJsonObject SimCoursePurchase::queryUserCouponList(const QJsonObject &params) const
{
    const int uiId = idParam(params, "uiId");
    QJsonArray rows;
    for (const Coupon &coupon : m_coupons) {
        // Used and expired coupons are listed too, told apart by `sucStatus`. All rows go out at
        // once, hence the single page.
        if (coupon.uiId == uiId)
            rows.append(couponRow(coupon));
    }
    return FakePlatform::okReply(QJsonObject{{"rows", rows}, {"totalPages", 1}});
}

// Owner and id must both match, so another user's coupon is not found. The pointer leads into
// `m_coupons` and must not be kept across a change to that list.
SimCoursePurchase::Coupon *SimCoursePurchase::findCoupon(int uiId, int sucId)
{
    for (Coupon &coupon : m_coupons) {
        if (coupon.uiId == uiId && coupon.sucId == sucId)
            return &coupon;
    }
    return nullptr;
}

QJsonObject SimCoursePurchase::saveOrUpdate(const QJsonObject &params)
{
    const int uiId = idParam(params, "uiId");
    const int ciId = idParam(params, "noGoodsId");
    const QJsonObject course = m_data.course(ciId);
    if (m_data.user(uiId).isEmpty() || course.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    qint64 fen = priceFen(course);
    const int sucId = idParam(params, "sucId");
    // A free course needs no payment: its order enrols the user at once.
    if (fen == 0 && sucId == 0) {
        // Join type 0 means the user is not in the course; without this test a repeated order
        // would add a second entry.
        if (SimCourses::joinType(course, uiId) != 0)
            return FakePlatform::errorReply(QStringLiteral("您已经在该课程中"));
        completePurchase(uiId, ciId, sucId);
        return FakePlatform::okReply(QJsonObject{{"noGoodsId", ciId}, {"noPayStatus", 1}});
    }
    if (sucId != 0) {
        const Coupon *coupon = findCoupon(uiId, sucId);
        if (!coupon || coupon->sucStatus != 1 || !appliesTo(*coupon, ciId))
            return FakePlatform::errorReply(QStringLiteral("优惠券不可用"));
        // A price of 50 yuan with a coupon of 30 leaves 5000 - 3000 = 2000 fen; with one of 120
        // the difference is negative and the price becomes 0.
        fen = std::max<qint64>(0, fen - coupon->sucMoney * kFenPerYuan);
    }
    const QString way = params.value("noPayType").toString();
    const QString name = course.value("ciName").toString();
    // What the student pays, the course's teacher earns.
    const SimPayments::Payee teacher{course.value("tiId").toInt(), QStringLiteral("课程收入")};
    if (way == kBalance) {
        // A failed payment returns before completePurchase(), so the coupon stays unused and the
        // user is not enrolled.
        if (!m_payments.payFromBalance(uiId, fen, name, teacher))
            return FakePlatform::errorReply(QStringLiteral("余额不足，请先充值"));
        completePurchase(uiId, ciId, sucId);
        return FakePlatform::okReply(QJsonObject{{"noGoodsId", ciId}});
    }
    if (way != kWeChat && way != kAlipay)
        return FakePlatform::errorReply(QStringLiteral("支付方式有误"));
    // The callback runs after this request has ended, so it holds the ids by value. It keeps the
    // coupon's id rather than `coupon`, since that pointer may be invalid once more coupons are
    // added. Until it runs, the coupon remains unused.
    const QString orderId = m_payments.placeOrder(uiId, kPurchaseOrderType, ciId, name, fen,
                                                  [this, uiId, ciId, sucId] { completePurchase(uiId, ciId, sucId); },
                                                  teacher);
    return FakePlatform::okReply(QJsonObject{{"orderId", orderId}, {"qrCode", m_payments.payUrl(orderId)}});
}

void SimCoursePurchase::completePurchase(int uiId, int ciId, int sucId)
{
    // Without a coupon `sucId` is 0, which matches none, as the ids start above 8000; the step is
    // then skipped.
    if (Coupon *coupon = findCoupon(uiId, sucId))
        coupon->sucStatus = 2;
    // The members are read now rather than when the order was placed, so changes made while it
    // waited for payment are kept.
    QJsonArray members = m_data.course(ciId).value("members").toArray();
    members.append(QJsonObject{{"uiId", uiId}, {"cjuType", 1}});
    m_data.setCourseMembers(ciId, members);
}

QJsonObject SimCoursePurchase::saveVisit(const QJsonObject &params)
{
    QJsonObject visit = params;
    // The signature belongs to the request, not to the visit, so the stored record leaves it out.
    visit.remove("sign");
    m_visits.append(visit);
    return FakePlatform::okReply();
}
