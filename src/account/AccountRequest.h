#pragma once

#include "core/PlatformRequest.h"

#include <QJsonObject>
#include <QString>

// The platform requests of the account windows other than the login: SMS codes, their
// check, account lookup and account saves. One builder per kind of request.
namespace AccountRequest {

// cds sysCode/putCode: an SMS code to `phone`; `type` "sendRegistered" for a number
// that must be new to the platform, "1" for one that belongs to an account, "send" for
// a login by code.
PlatformRequest putCode(const QString &phone, const QString &type);
// cds sysCode/checkCode.
PlatformRequest checkCode(const QString &phone, const QString &code);
// aas user/findUserByNameOrPhone.
PlatformRequest findUser(const QString &nameOrPhone);
// aas user/saveOrUpdate with `flag` "1" (a new account).
PlatformRequest createUser(const QJsonObject &fields);
// aas user/saveOrUpdate with `flag` "2" (a change of account uiId).
PlatformRequest updateUser(int uiId, const QJsonObject &fields);
// mbs coupon/queryUserCouponList of account uiId.
PlatformRequest userCoupons(int uiId);

} // namespace AccountRequest
