#pragma once

#include "core/PlatformRequest.h"

#include <QJsonObject>
#include <QString>

// The platform's login request (aas user/login): by password, by SMS code, or with the
// stored ticket of automatic login; also the re-login that refreshes balance and
// income. The reply goes to ApplyLoginReply.
struct LoginRequest
{
    static const QString kPasswordFlag;  // "5": password, ticket and re-login
    static const QString kSmsFlag;       // "4": SMS code

    QString username;   // user name, phone number or nickname, exactly as typed
    QString password;   // password or SMS code, exactly as typed
    QString flag = kPasswordFlag;
    QString ticketId;   // only for the ticket login; empty leaves it out

    // The parameters without `sign`; every value is a string.
    QJsonObject params() const;

    PlatformRequest request() const;
};
