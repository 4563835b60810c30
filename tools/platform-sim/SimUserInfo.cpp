/*
 * Answers two user requests from the shared data set: one reads a user's record, the other removes
 * a friendship. Both turn an empty or false result from the data set into an error reply.
 */
#include "SimUserInfo.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

namespace {

const QString kNoSuchUser = QStringLiteral("用户不存在");

int idParam(const QJsonObject &params, const char *key)
{
    // The id must arrive as text: a missing value, a JSON number or text that is no number gives
    // 0.
    return params.value(QLatin1String(key)).toString().toInt();
}

} // namespace

SimUserInfo::SimUserInfo(SimDataSet &data)
    : m_data(data)
{
}

void SimUserInfo::install(FakePlatform &platform)
{
    platform.addRoute("aas", "user", "getUserInfoById",
                      [this](const QJsonObject &params) { return getUserInfoById(params); });
    platform.addRoute("aas", "user", "batchDeleteFriend",
                      [this](const QJsonObject &params) { return batchDeleteFriend(params); });
}

QJsonObject SimUserInfo::getUserInfoById(const QJsonObject &params) const
{
    QJsonObject user = m_data.user(idParam(params, "uiId"));
    if (user.isEmpty())
        return FakePlatform::errorReply(kNoSuchUser);
    // Taken out of this local copy only; it must happen before the reply is built.
    user.remove("password");
    return FakePlatform::okReply(user);
}

QJsonObject SimUserInfo::batchDeleteFriend(const QJsonObject &params)
{
    const QString friendId = params.value("uflIds").toString();
    if (!m_data.removeFriendship(idParam(params, "uiId"), friendId.toInt()))
        return FakePlatform::errorReply(QStringLiteral("对方不是您的好友"));
    return FakePlatform::okReply(QJsonObject{{"uflIds", friendId}});
}
