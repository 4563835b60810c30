/*
 * Handles login and the friend list, and keeps the table of tickets that says which account is
 * logged in with which ticket. A login is accepted by ticket, password or SMS code; it then
 * replaces the account's earlier tickets with a new one and returns the profile together with the
 * server settings. holdsTicket lets other code check a ticket against the same table. The table
 * lives in memory only, while users, friendships and messages come from the shared data set.
 */
#include "SimAccounts.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QUuid>

namespace {

const QString kPasswordLogin = QStringLiteral("5");
const QString kSmsLogin = QStringLiteral("4");
const QString kDefaultHead = QStringLiteral("default.jpg");

// The picture of an account without a head photo of its own ("default.jpg"): a grey
// figure on a light ground.
QByteArray defaultHeadPicture()
{
    QImage picture(120, 120, QImage::Format_RGB32);
    picture.fill(QColor(226, 232, 240));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(160, 172, 189));
    painter.drawEllipse(QPoint(60, 46), 22, 22);
    // This ellipse reaches down to y = 146 on a picture 120 high, so the lower edge cuts it off
    // and leaves the shoulders.
    painter.drawEllipse(QRect(22, 76, 76, 70));
    // The painter has to let go of the image before it is saved.
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return buffer.data();
}

} // namespace

SimAccounts::SimAccounts(SimDataSet &data)
    : m_data(data)
{
}

void SimAccounts::install(FakePlatform &platform)
{
    // Served at "/uds/upload/default.jpg", as every stored picture is.
    platform.storeFile(QStringLiteral("/") + kDefaultHead, defaultHeadPicture());
    platform.addRoute("aas", "user", "login",
                      [this](const QJsonObject &params) { return login(params); });
    platform.addRoute("aas", "user", "queryFriendList",
                      [this](const QJsonObject &params) { return queryFriendList(params); });
}

QJsonObject SimAccounts::login(const QJsonObject &params)
{
    const QJsonObject user = m_data.findAccount(params.value("username").toString());
    // The check must come before the old tickets are erased, since the request may be relying on
    // one of them.
    if (user.isEmpty() || !isAccepted(user, params))
        return FakePlatform::errorReply(QStringLiteral("用户名或密码错误"));

    const int uiId = user.value("uiId").toInt();
    // Leaves an account with one valid ticket at a time: a new login ends the previous one.
    // erase() returns the next iterator, so the loop advances only when it keeps an entry.
    for (auto it = m_ticketOwners.begin(); it != m_ticketOwners.end();) {
        it = it.value() == uiId ? m_ticketOwners.erase(it) : std::next(it);
    }
    const QString ticket = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_ticketOwners.insert(ticket, uiId);
    return FakePlatform::okReply(loginBody(user, ticket, m_data.noteLogin(uiId)));
}

bool SimAccounts::holdsTicket(int uiId, const QString &ticket) const
{
    // An unknown ticket yields -1 instead of the default 0, so it cannot pass for an id of 0.
    return !ticket.isEmpty() && m_ticketOwners.value(ticket, -1) == uiId;
}

QJsonObject SimAccounts::queryFriendList(const QJsonObject &params) const
{
    const int uiId = params.value("uiId").toString().toInt();
    QJsonArray rows;
    for (const QJsonValue &pair : m_data.friendships()) {
        const QJsonArray ids = pair.toArray();
        const int first = ids.at(0).toInt();
        const int second = ids.at(1).toInt();
        // Picks the other side of the pair. For [3, 8], user 8 gets 3, user 3 gets 8, and user 5
        // gets 0, which is skipped below when no such user is found.
        const int friendId = first == uiId ? second : second == uiId ? first : 0;
        const QJsonObject friendUser = m_data.user(friendId);
        if (friendUser.isEmpty())
            continue;
        // Without any message between the two, the fields below fall back to 0 and empty strings.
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
    // A ticket, once sent, decides alone: if it is wrong, a correct password in the same request
    // does not help.
    if (!ticket.isEmpty())
        return m_ticketOwners.value(ticket, -1) == user.value("uiId").toInt();
    const QString password = params.value("password").toString();
    const QString flag = params.value("flag").toString();
    // Without the first test, an empty password would match while no code is set.
    if (flag == kSmsLogin)
        return !m_data.smsCode().isEmpty() && password == m_data.smsCode();
    return flag == kPasswordLogin && password == user.value("password").toString();
}

QJsonObject SimAccounts::loginBody(const QJsonObject &user, const QString &ticket, bool isFirstLogin) const
{
    QJsonObject body = user;
    body.remove("password");
    // Replaces the stored newUser with the result of noteLogin for this login.
    body.insert("newUser", isFirstLogin ? 1 : 0);
    // The platform hands the password back for the client's later re-logins.
    body.insert("userPwd", user.value("password"));
    const QJsonObject servers = m_data.servers();
    // Server entries go in after the user's fields and win over a field of the same name; the
    // ticket goes in last, so nothing replaces it.
    for (auto it = servers.begin(); it != servers.end(); ++it)
        body.insert(it.key(), it.value());
    body.insert("ticketId", ticket);
    return body;
}
