#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// Reads chat messages as they come from the message server. Any bytes are either
// parsed or dropped; nothing here can fail harder than that. Any thread.
class ChatMessageParser
{
public:
    // The time format of `msgSendTime` and of the platform's chat records.
    static const QString timeFormat;

    // A received text as a message object: false (and `message` untouched) for the
    // keep-alive "keepAlive", for text that is no JSON and for JSON that is no object.
    static bool parse(const char *text, QJsonObject &message);

    // A numeric field written as a JSON string ("42"): its value; a missing key, a
    // value of another JSON type or text that is no integer counts as 0.
    static int intField(const QJsonObject &message, const QString &key);

    // `msgSendTime` and the like; invalid when missing or malformed.
    static QDateTime timeField(const QJsonObject &message, const QString &key);
};
