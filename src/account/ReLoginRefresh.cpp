/*
 * Builds a password login from the login state and, once the reply is accepted, takes the income
 * and the ticket from its body back into that state.
 */
#include "account/ReLoginRefresh.h"

#include "account/ApplyLoginReply.h"
#include "account/LoginRequest.h"
#include "account/StoredTicket.h"
#include "core/LoginState.h"

namespace ReLoginRefresh {

PlatformRequest request()
{
    // `flag` and `ticketId` keep their defaults, so this goes out as a password login without a
    // ticket.
    LoginRequest login;
    login.username = g_strNickName;
    login.password = g_strUserPwd;
    return login.request();
}

bool apply(const QJsonObject &reply)
{
    // Must come before the body is read: a refused reply without `userIncome` would otherwise set
    // the income to 0.
    if (ShowLoginFailure(reply))
        return false;
    const QJsonObject body = reply.value(QLatin1String("body")).toObject();
    g_dUserIncome = body.value(QLatin1String("userIncome")).toVariant().toDouble();
    StoredTicket::update(g_pSettings, body);
    return true;
}

} // namespace ReLoginRefresh
