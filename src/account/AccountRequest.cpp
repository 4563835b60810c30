/*
 * Builds the platform requests for SMS codes, account lookup, account saves and coupons, without
 * sending them. Each builder names a path, a service and a method and adds the parameters; sending
 * is left to the caller. Creating and changing an account share one platform method and differ in
 * the flag, and a change also names the account.
 */
#include "AccountRequest.h"

namespace {
const QString kCodePath = QStringLiteral("cds");
const QString kCodeService = QStringLiteral("sysCode");
const QString kUserPath = QStringLiteral("aas");
const QString kUserService = QStringLiteral("user");
const QString kSaveMethod = QStringLiteral("saveOrUpdate");
} // namespace

namespace AccountRequest {

PlatformRequest putCode(const QString &phone, const QString &type)
{
    return PlatformRequest(kCodePath, kCodeService, QStringLiteral("putCode"),
                           {{"phone", phone}, {"type", type}});
}

PlatformRequest checkCode(const QString &phone, const QString &code)
{
    return PlatformRequest(kCodePath, kCodeService, QStringLiteral("checkCode"),
                           {{"phone", phone}, {"code", code}});
}

PlatformRequest findUser(const QString &nameOrPhone)
{
    // The parameter is called nickName even when the value is a phone number.
    return PlatformRequest(kUserPath, kUserService, QStringLiteral("findUserByNameOrPhone"),
                           {{"nickName", nameOrPhone}});
}

PlatformRequest createUser(const QJsonObject &fields)
{
    QJsonObject params = fields;
    // Inserted after the copy, so a "flag" among the caller's fields is replaced and cannot turn
    // the creation into a change.
    params.insert(QStringLiteral("flag"), QStringLiteral("1"));
    return PlatformRequest(kUserPath, kUserService, kSaveMethod, params);
}

PlatformRequest updateUser(int uiId, const QJsonObject &fields)
{
    QJsonObject params = fields;
    // The id travels as decimal text, 42 as "42", and replaces a uiId already among the fields.
    params.insert(QStringLiteral("uiId"), QString::number(uiId));
    params.insert(QStringLiteral("flag"), QStringLiteral("2"));
    return PlatformRequest(kUserPath, kUserService, kSaveMethod, params);
}

PlatformRequest userCoupons(int uiId)
{
    return PlatformRequest(QStringLiteral("mbs"), QStringLiteral("coupon"),
                           QStringLiteral("queryUserCouponList"),
                           {{"uiId", QString::number(uiId)}});
}

} // namespace AccountRequest
