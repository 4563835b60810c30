/*
 * Turns the seed's words into the reply of the keyword route, asking the data set anew at each
 * call; each word gets status 1, and the list is one page whatever the parameters say.
 */
#include "SimKeywords.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

#include <QJsonArray>

SimKeywords::SimKeywords(const SimDataSet &data)
    : m_data(data)
{
}

void SimKeywords::install(FakePlatform &platform)
{
    platform.addRoute("aas", "keywords", "queryList",
                      [this](const QJsonObject &params) { return queryList(params); });
}

QJsonObject SimKeywords::queryList(const QJsonObject &) const
{
    QJsonArray rows;
    for (const QJsonValue &word : m_data.keywords())
        rows.append(QJsonObject{{"skContent", word.toString()}, {"skStatus", 1}});
    return FakePlatform::okReply(QJsonObject{{"rows", rows}, {"totalPages", 1}});
}
