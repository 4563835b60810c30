/*
 * Answers a search by walking the whole user list, keeping the matches and cutting the requested
 * page out of them last, so that paging counts matches and not users.
 */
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
}

QJsonObject SimUserSearch::findUserByNameOrPhone(const QJsonObject &params) const
{
    const int uiId = params.value("uiId").toString().toInt();
    const QString text = params.value("nickName").toString();
    QJsonArray matching;
    for (const QJsonValue &value : m_data.users()) {
        QJsonObject user = value.toObject();
        // A user is dropped only when neither field contains the text; upper and lower case
        // differ.
        if (!text.isEmpty() && !user.value("nickName").toString().contains(text)
            && !user.value("phone").toString().contains(text))
            continue;
        user.remove("password");
        // Worked out per request, as it depends on who asks.
        user.insert("isFriend", m_data.areFriends(uiId, user.value("uiId").toInt()) ? 1 : 0);
        matching.append(user);
    }
    return FakePlatform::okReply(SimDataSet::pageOf(matching, params));
}

