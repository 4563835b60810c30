#include "SimUserSearch.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

#include <QJsonArray>

SimUserSearch::SimUserSearch(const SimDataSet &data)
    : m_data(data)
{
}

void SimUserSearch::install(FakePlatform &platform)
{
    platform.addRoute("aas", "user", "findUserByNameOrPhone",
                      [this](const QJsonObject &params) { return findUserByNameOrPhone(params); });
    platform.addRoute("aas", "user", "saveOrUpdateApply",
                      [this](const QJsonObject &params) { return saveOrUpdateApply(params); });
}

QJsonObject SimUserSearch::findUserByNameOrPhone(const QJsonObject &params) const
{
    const int uiId = params.value("uiId").toString().toInt();
    const QString text = params.value("nickName").toString();
    QJsonArray matching;
    for (const QJsonValue &value : m_data.users()) {
        QJsonObject user = value.toObject();
        if (!text.isEmpty() && !user.value("nickName").toString().contains(text)
            && !user.value("phone").toString().contains(text))
            continue;
        user.remove("password");
        user.insert("isFriend", m_data.areFriends(uiId, user.value("uiId").toInt()) ? 1 : 0);
        matching.append(user);
    }
    return FakePlatform::okReply(SimDataSet::pageOf(matching, params));
}

QJsonObject SimUserSearch::saveOrUpdateApply(const QJsonObject &params) const
{
    const int applicant = params.value("applyUiId").toString().toInt();
    const int asked = params.value("safUiId").toString().toInt();
    if (m_data.user(asked).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("用户不存在"));
    if (m_data.areFriends(applicant, asked))
        return FakePlatform::okReply(QJsonObject{{"sucMsg", QStringLiteral("你们已经是好友了")}});
    return FakePlatform::okReply(QJsonObject{{"sucMsg", ""}});
}
