/*
 * Turns the fields of a login into the platform's JSON parameters and wraps them in a
 * PlatformRequest. Nothing is checked or trimmed on the way, and request() rebuilds the parameters
 * from the current fields at each call.
 */
#include "LoginRequest.h"

// A new LoginRequest copies this into `flag`, so none may be built during the static
// initialisation of another source file, where the constant may not exist yet.
const QString LoginRequest::kPasswordFlag = QStringLiteral("5");
const QString LoginRequest::kSmsFlag = QStringLiteral("4");

QJsonObject LoginRequest::params() const
{
    QJsonObject params{
        {QStringLiteral("address"), QStringLiteral("未知")},
        {QStringLiteral("username"), username},
        {QStringLiteral("password"), password},
        {QStringLiteral("source"), QStringLiteral("1")},
        {QStringLiteral("flag"), flag},
    };
    // The key is left out altogether instead of being sent as an empty string, so a password or
    // SMS login carries no ticketId at all.
    if (!ticketId.isEmpty())
        params.insert(QStringLiteral("ticketId"), ticketId);
    return params;
}

PlatformRequest LoginRequest::request() const
{
    return PlatformRequest(QStringLiteral("aas"), QStringLiteral("user"),
                           QStringLiteral("login"), params());
}
