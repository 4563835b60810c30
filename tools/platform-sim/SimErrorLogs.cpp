/*
 * Accepts crash-report records over one route and keeps them in memory, in order of arrival.
 */
#include "SimErrorLogs.h"

#include "FakePlatform/FakePlatform.h"

void SimErrorLogs::install(FakePlatform &platform)
{
    platform.addRoute("aas", "errorLogs", "saveOrUpdate",
                      [this](const QJsonObject &params) { return saveOrUpdate(params); });
}

QJsonObject SimErrorLogs::saveOrUpdate(const QJsonObject &params)
{
    const QString filePath = params.value("filePath").toString();
    // Only a path starting with a slash is accepted; a refused request stores nothing and uses up
    // no id.
    if (filePath.isEmpty() || !filePath.startsWith('/'))
        return FakePlatform::errorReply(QStringLiteral("日志文件路径无效"));
    // Records are never removed, so the size plus one is unique: 1, 2, 3.
    const int elId = m_records.size() + 1;
    m_records.append(QJsonObject{{"elId", elId}, {"filePath", filePath},
                                 {"versionNo", params.value("versionNo")},
                                 {"source", params.value("source")}});
    return FakePlatform::okReply(QJsonObject{{"elId", elId}});
}
