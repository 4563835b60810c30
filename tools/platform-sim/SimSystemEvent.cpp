/*
 * Builds one event as compact JSON, stamped with the local time and a fresh UUID, so two calls
 * with equal arguments still give different texts.
 */
#include "SimSystemEvent.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace SimSystemEvent {

QByteArray text(int typeId, int uiId)
{
    // Numbers travel as strings: type 567 is written as "567".
    const QJsonObject event{{"typeId", QString::number(typeId)},
                            {"roomId", QString::number(kPersonalRoom)},
                            {"sendUserId", "0"},
                            {"reviceUserId", QString::number(uiId)},
                            {"content", ""},
                            {"msgSendTime", QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")},
                            {"uuid", QUuid::createUuid().toString(QUuid::WithoutBraces)}};
    return QJsonDocument(event).toJson(QJsonDocument::Compact);
}

} // namespace SimSystemEvent
