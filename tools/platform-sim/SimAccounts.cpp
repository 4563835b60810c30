#include "SimAccounts.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

#include <QJsonArray>
#include <QUuid>

namespace {

const QString kPasswordLogin = QStringLiteral("5");
const QString kSmsLogin = QStringLiteral("4");

} // namespace

SimAccounts::SimAccounts(const SimDataSet &data)
    : m_data(data)
{
}

void SimAccounts::install(FakePlatform &platform)
{
    platform.addRoute("aas", "user", "login",
                      [this](const QJsonObject &params) { return login(params); });
    platform.addRoute("aas", "user", "queryFriendList",
                      [this](const QJsonObject &params) { return queryFriendList(params); });
}

QJsonObject SimAccounts::login(const QJsonObject &params)
{
    const QJsonObject user = m_data.findAccount(params.value("username").toString());
    if (user.isEmpty() || !isAccepted(user, params))
        return FakePlatform::errorReply(QStringLiteral("用户名或密码错误"));

    const int uiId = user.value("uiId").toInt();
    for (auto it = m_ticketOwners.begin(); it != m_ticketOwners.end();) {
        it = it.value() == uiId ? m_ticketOwners.erase(it) : std::next(it);
    }
    const QString ticket = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_ticketOwners.insert(ticket, uiId);
    return FakePlatform::okReply(loginBody(user, ticket));
}

QJsonObject SimAccounts::queryFriendList(const QJsonObject &params) const
{
    const int uiId = params.value("uiId").toString().toInt();
    QJsonArray rows;
    for (const QJsonValue &pair : m_data.friendships()) {
        const QJsonArray ids = pair.toArray();
        const int first = ids.at(0).toInt();
        const int second = ids.at(1).toInt();
        const int friendId = first == uiId ? second : second == uiId ? first : 0;
        const QJsonObject friendUser = m_data.user(friendId);
        if (friendUser.isEmpty())
            continue;
        const QJsonObject last = m_data.newestFriendMessage(uiId, friendId);
        rows.append(QJsonObject{
            {"uflUiId", friendId},
            {"friendName", friendUser.value("nickName")},
            {"friendHeadimg", friendUser.value("headimg")},
            {"friendPhone", friendUser.value("phone")},
            {"noreadTotal", m_data.unreadFriendMessages(uiId, friendId)},
            {"lastSendType", last.value("ucrType").toInt()},
            {"lastContent", last.value("ucrContent").toString()},
            {"lastReadTime", last.value("createTime").toString()},
        });
    }
    return FakePlatform::okReply(QJsonObject{{"rows", rows}, {"totalPages", 1}});
}

bool SimAccounts::isAccepted(const QJsonObject &user, const QJsonObject &params) const
{
    const QString ticket = params.value("ticketId").toString();
    if (!ticket.isEmpty())
        return m_ticketOwners.value(ticket, -1) == user.value("uiId").toInt();
    const QString password = params.value("password").toString();
    const QString flag = params.value("flag").toString();
    if (flag == kSmsLogin)
        return !m_data.smsCode().isEmpty() && password == m_data.smsCode();
    return flag == kPasswordLogin && password == user.value("password").toString();
}

QJsonObject SimAccounts::loginBody(const QJsonObject &user, const QString &ticket) const
{
    QJsonObject body = user;
    body.remove("password");
    // The platform hands the password back for the client's later re-logins.
    body.insert("userPwd", user.value("password"));
    const QJsonObject servers = m_data.servers();
    for (auto it = servers.begin(); it != servers.end(); ++it)
        body.insert(it.key(), it.value());
    body.insert("ticketId", ticket);
    return body;
}
