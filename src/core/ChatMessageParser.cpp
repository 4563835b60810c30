/*
 * Turns the raw text of a delivery into a JSON object and reads its fields leniently, so that
 * callers test a return value, a 0 or an invalid time instead of handling errors.
 */
#include "core/ChatMessageParser.h"

#include <QJsonDocument>
#include <QJsonParseError>

const QString ChatMessageParser::timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

bool ChatMessageParser::parse(const char *text, QJsonObject &message)
{
    if (!text)
        return false;
    const QByteArray bytes(text);
    if (bytes == "keepAlive")
        return false;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    message = document.object();
    return true;
}

int ChatMessageParser::intField(const QJsonObject &message, const QString &key)
{
    // toString() gives an empty string for a JSON number, so "42" reads as 42 while an unquoted 42
    // reads as 0.
    return message.value(key).toString().toInt();
}

QDateTime ChatMessageParser::timeField(const QJsonObject &message, const QString &key)
{
    return QDateTime::fromString(message.value(key).toString(), timeFormat);
}
