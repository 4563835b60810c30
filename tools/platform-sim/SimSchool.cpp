/*
 * Answers two read-only requests by looking up the user named in `uiId` and building the reply
 * anew from the data set each time, with no state of its own.
 */
#include "SimSchool.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

SimSchool::SimSchool(const SimDataSet &data)
    : m_data(data)
{
}

void SimSchool::install(FakePlatform &platform)
{
    platform.addRoute("aas", "organization", "queryDetailByUiId",
                      [this](const QJsonObject &params) { return queryDetailByUiId(params); });
    platform.addRoute("cds", "notice", "queryNotReadCountByUiId",
                      [this](const QJsonObject &params) { return queryNotReadCountByUiId(params); });
}

QJsonObject SimSchool::queryDetailByUiId(const QJsonObject &params) const
{
    const int uiId = params.value("uiId").toString().toInt();
    const QJsonObject user = m_data.user(uiId);
    if (user.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("用户不存在"));
    // Works on its own copy of the entry. The inserts overwrite equal keys, so `blance` and `niId`
    // come from the user, not the school; a user without `niId` gets 0.
    QJsonObject body = m_data.organization(uiId);
    body.remove("uiId");
    body.insert("blance", user.value("blance"));
    body.insert("niId", user.value("niId").toInt());
    return FakePlatform::okReply(body);
}

QJsonObject SimSchool::queryNotReadCountByUiId(const QJsonObject &params) const
{
    const QJsonObject user = m_data.user(params.value("uiId").toString().toInt());
    // An unknown user gets a count of 0 here, not an error as in queryDetailByUiId().
    return FakePlatform::okReply(QJsonObject{{"num", user.value("unreadNotices").toInt()}});
}
