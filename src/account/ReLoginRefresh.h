#pragma once

#include "core/PlatformRequest.h"

#include <QJsonObject>

// The home window's re-login: it logs the user in again with the name and password
// held, to read the income and a renewed automatic-login ticket.
namespace ReLoginRefresh {

// aas user/login with g_strNickName and g_strUserPwd.
PlatformRequest request();

// The reply: a failure is shown (a refusal first forgets the stored ticket) and gives
// false. Otherwise g_dUserIncome takes `userIncome`, a new ticket is stored through
// StoredTicket::update, and true says the income is to be shown again.
bool apply(const QJsonObject &reply);

} // namespace ReLoginRefresh
