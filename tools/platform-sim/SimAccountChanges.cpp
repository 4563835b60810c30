/*
 * Answers the one route through which accounts are created and changed, choosing the action by the
 * `flag` parameter. Each handler checks its input first, writes to the shared data set only when
 * nothing is left to refuse, and then replies. The two handlers that change an existing user reply
 * with that user as read back after the write, without the password. Registration replies with the
 * new id alone, after telling the registered callback.
 */
#include "SimAccountChanges.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

namespace {

const QString kNewAccount = QStringLiteral("1");
const QString kChange = QStringLiteral("2");
const QString kBindAccount = QStringLiteral("3");
const QString kUnbindAccount = QStringLiteral("4");
// Compared with `type`, not `flag`, so it does not clash with kNewAccount, which has the same
// value.
const QString kWechatAccount = QStringLiteral("1");

// Profile fields a change may carry, with the key the seed keeps them under.
const QList<QPair<QString, QString>> kChangeableFields = {
    {"userPwd", "password"}, {"nickName", "nickName"}, {"phone", "phone"},
    {"headimg", "headimg"},  {"sex", "sex"},           {"birthday", "birthday"},
    {"age", "age"},          {"area", "area"},         {"city", "city"},
    {"shortDesc", "shortDesc"},
};

// The seed holds sex and age as numbers; the client sends every value as text.
QJsonValue seedValue(const QString &key, const QJsonValue &sent)
{
    // Text that is not a number, or a value not sent as text, becomes 0.
    if (key == QLatin1String("sex") || key == QLatin1String("age"))
        return sent.toString().toInt();
    return sent;
}

} // namespace

SimAccountChanges::SimAccountChanges(SimDataSet &data) : m_data(data) {}

void SimAccountChanges::install(FakePlatform &platform)
{
    platform.addRoute("aas", "user", "saveOrUpdate",
                      [this](const QJsonObject &params) { return saveOrUpdate(params); });
}

QJsonObject SimAccountChanges::saveOrUpdate(const QJsonObject &params)
{
    // A missing flag, or one sent as a number, reads as an empty string and ends in the error
    // reply.
    const QString flag = params.value("flag").toString();
    if (flag == kNewAccount)
        return registerUser(params);
    if (flag == kChange)
        return updateUser(params);
    if (flag == kBindAccount || flag == kUnbindAccount)
        return changeWithdrawAccount(params, flag == kBindAccount);
    return FakePlatform::errorReply(QStringLiteral("未知的操作"));
}

QJsonObject SimAccountChanges::registerUser(const QJsonObject &params)
{
    const QString phone = params.value("phone").toString();
    const QString nickName = params.value("nickName").toString();
    if (!SimDataSet::isPhoneNumber(phone) || nickName.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("注册信息不完整"));
    // Both values are looked up because findAccount also serves login, where one username field is
    // searched for; a hit on either refuses the registration.
    if (!m_data.findAccount(phone).isEmpty() || !m_data.findAccount(nickName).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("该用户已存在"));
    const int uiId = m_data.addUser({{"phone", phone}, {"nickName", nickName},
                                     {"password", params.value("userPwd")},
                                     {"headimg", "default.jpg"}, {"sex", 1}, {"age", 0},
                                     {"birthday", "2000-01-01 00:00:00"}, {"area", "北京"},
                                     {"city", "北京"}, {"shortDesc", ""}, {"blance", 0},
                                     {"userIncome", 0}, {"newUser", 1}, {"niId", 0}});
    // Called after addUser, so the callback gets the id of a user already stored. Without a
    // callback set, registration still succeeds.
    if (m_onRegistered)
        m_onRegistered(uiId);
    return FakePlatform::okReply(QJsonObject{{"uiId", uiId}});
}

QJsonObject SimAccountChanges::updateUser(const QJsonObject &params)
{
    const int uiId = params.value("uiId").toString().toInt();
    if (m_data.user(uiId).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("用户不存在"));
    QJsonObject fields;
    for (const auto &field : kChangeableFields) {
        // Only fields present in the request are written; the rest of the profile keeps its
        // values.
        if (params.contains(field.first))
            fields.insert(field.second, seedValue(field.first, params.value(field.first)));
    }
    const QJsonObject other = m_data.findAccount(fields.value("phone").toString());
    // Users may send their own number again: if user 7 is found for a request from user 7, the ids
    // match and the change goes on.
    if (!other.isEmpty() && other.value("uiId").toInt() != uiId)
        return FakePlatform::errorReply(QStringLiteral("该手机号已注册"));
    m_data.updateUser(uiId, fields);
    QJsonObject body = m_data.user(uiId);
    // Removes the password from the reply's copy only; the stored user keeps it.
    body.remove("password");
    return FakePlatform::okReply(body);
}

QJsonObject SimAccountChanges::changeWithdrawAccount(const QJsonObject &params, bool isBinding)
{
    const int uiId = params.value("uiId").toString().toInt();
    if (m_data.user(uiId).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("用户不存在"));
    // Any type other than "1" is handled as Alipay.
    const bool isWechat = params.value("type").toString() == kWechatAccount;
    // WeChat is bound only through the official account; the client may only unbind it.
    if (isWechat && isBinding)
        return FakePlatform::errorReply(QStringLiteral("请关注公众号绑定微信"));
    const QStringList keys = isWechat ? QStringList{"wechatAccount", "wechatImg", "wechatOpenid"}
                                      : QStringList{"alipayAccount", "alipayImg"};
    QJsonObject fields;
    for (const QString &key : keys) {
        const QString value = params.value(key).toString();
        // A blank value returns before updateUser is reached, so an incomplete binding changes
        // nothing. Unbinding ignores the sent values and overwrites each key with an empty string.
        if (isBinding && value.trimmed().isEmpty())
            return FakePlatform::errorReply(QStringLiteral("账户信息不完整"));
        fields.insert(key, isBinding ? value : QString());
    }
    m_data.updateUser(uiId, fields);
    QJsonObject body = m_data.user(uiId);
    body.remove("password");
    return FakePlatform::okReply(body);
}
