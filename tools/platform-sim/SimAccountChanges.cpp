#include "SimAccountChanges.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

const QString kNewAccount = QStringLiteral("1");
const QString kChange = QStringLiteral("2");
const QString kCodeForNewNumber = QStringLiteral("sendRegistered");
const QString kCodeForAccount = QStringLiteral("1");
const QString kCodeForLogin = QStringLiteral("send");

// Profile fields a change may carry, with the key the seed keeps them under.
const QList<QPair<QString, QString>> kChangeableFields = {
    {"userPwd", "password"}, {"nickName", "nickName"}, {"phone", "phone"},
    {"headimg", "headimg"},  {"sex", "sex"},           {"birthday", "birthday"},
    {"age", "age"},          {"area", "area"},         {"city", "city"},
    {"shortDesc", "shortDesc"},
};

bool isPhoneNumber(const QString &phone)
{
    static const QRegularExpression pattern(QStringLiteral("^1[0-9]{10}$"));
    return pattern.match(phone).hasMatch();
}

// The seed holds sex and age as numbers; the client sends every value as text.
QJsonValue seedValue(const QString &key, const QJsonValue &sent)
{
    if (key == QLatin1String("sex") || key == QLatin1String("age"))
        return sent.toString().toInt();
    return sent;
}

} // namespace

SimAccountChanges::SimAccountChanges(SimDataSet &data) : m_data(data) {}

void SimAccountChanges::install(FakePlatform &platform)
{
    platform.addRoute("cds", "sysCode", "putCode",
                      [this](const QJsonObject &params) { return putCode(params); });
    platform.addRoute("cds", "sysCode", "checkCode",
                      [this](const QJsonObject &params) { return checkCode(params); });
    platform.addRoute("aas", "user", "saveOrUpdate",
                      [this](const QJsonObject &params) { return saveOrUpdate(params); });
    platform.addRoute("aas", "user", "findUserByNameOrPhone", [this](const QJsonObject &params) {
        return findUserByNameOrPhone(params);
    });
}

QJsonObject SimAccountChanges::putCode(const QJsonObject &params)
{
    const QString phone = params.value("phone").toString();
    const QString type = params.value("type").toString();
    if (!isPhoneNumber(phone))
        return FakePlatform::errorReply(QStringLiteral("手机号码格式不正确"));
    const bool isTaken = !m_data.findAccount(phone).isEmpty();
    if (type == kCodeForNewNumber && isTaken)
        return FakePlatform::errorReply(QStringLiteral("该手机号已注册"));
    if ((type == kCodeForAccount || type == kCodeForLogin) && !isTaken)
        return FakePlatform::errorReply(QStringLiteral("该手机号未注册"));
    if (type != kCodeForNewNumber && type != kCodeForAccount && type != kCodeForLogin)
        return FakePlatform::errorReply(QStringLiteral("未知的验证码类型"));
    m_phonesWithCode.insert(phone);
    return FakePlatform::okReply();
}

QJsonObject SimAccountChanges::checkCode(const QJsonObject &params) const
{
    const QString phone = params.value("phone").toString();
    if (!m_phonesWithCode.contains(phone)
        || params.value("code").toString() != m_data.smsCode())
        return FakePlatform::errorReply(QStringLiteral("验证码错误"));
    return FakePlatform::okReply();
}

QJsonObject SimAccountChanges::saveOrUpdate(const QJsonObject &params)
{
    const QString flag = params.value("flag").toString();
    if (flag == kNewAccount)
        return registerUser(params);
    if (flag == kChange)
        return updateUser(params);
    return FakePlatform::errorReply(QStringLiteral("未知的操作"));
}

QJsonObject SimAccountChanges::registerUser(const QJsonObject &params)
{
    const QString phone = params.value("phone").toString();
    const QString nickName = params.value("nickName").toString();
    if (!isPhoneNumber(phone) || nickName.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("注册信息不完整"));
    if (!m_data.findAccount(phone).isEmpty() || !m_data.findAccount(nickName).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("该用户已存在"));
    const int uiId = m_data.addUser({{"phone", phone}, {"nickName", nickName},
                                     {"password", params.value("userPwd")},
                                     {"headimg", "default.jpg"}, {"sex", 1}, {"age", 0},
                                     {"birthday", "2000-01-01 00:00:00"}, {"area", "北京"},
                                     {"city", "北京"}, {"shortDesc", ""}, {"blance", 0},
                                     {"userIncome", 0}, {"newUser", 1}, {"niId", 0}});
    return FakePlatform::okReply(QJsonObject{{"uiId", uiId}});
}

QJsonObject SimAccountChanges::updateUser(const QJsonObject &params)
{
    const int uiId = params.value("uiId").toString().toInt();
    if (m_data.user(uiId).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("用户不存在"));
    QJsonObject fields;
    for (const auto &field : kChangeableFields) {
        if (params.contains(field.first))
            fields.insert(field.second, seedValue(field.first, params.value(field.first)));
    }
    const QJsonObject other = m_data.findAccount(fields.value("phone").toString());
    if (!other.isEmpty() && other.value("uiId").toInt() != uiId)
        return FakePlatform::errorReply(QStringLiteral("该手机号已注册"));
    m_data.updateUser(uiId, fields);
    QJsonObject body = m_data.user(uiId);
    body.remove("password");
    return FakePlatform::okReply(body);
}

QJsonObject SimAccountChanges::findUserByNameOrPhone(const QJsonObject &params) const
{
    QJsonObject user = m_data.findAccount(params.value("nickName").toString());
    QJsonArray rows;
    if (!user.isEmpty()) {
        user.remove("password");
        rows.append(user);
    }
    return FakePlatform::okReply(QJsonObject{{"rows", rows}, {"totalPages", 1}});
}
