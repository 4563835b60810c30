#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

// Reading and writing of in-room messages: compact JSON objects whose members are
// strings, numbers written as decimal text. Pure functions; any thread.
class RoomMessage
{
public:
    // The form of the class start time in 312: the chat messages' time format.
    static QString timeFormat();

    // Parses received bytes up to the first NUL (and never past `length`). False, with
    // the reason in `problem`, for text that is no JSON or JSON that is no object.
    static bool read(const char *data, unsigned length, QJsonObject &message, QString &problem);
    // The message as compact UTF-8 JSON, without a terminating NUL.
    static QByteArray write(const QJsonObject &message);

    // A member written as decimal text; missing, not a string or not a number reads 0.
    static int number(const QJsonObject &message, const QString &key);
    static int code(const QJsonObject &message) { return number(message, "typeId"); }
    static bool isBoardCode(int code);

    // The media server names who sent a message: a message whose `sendUserId` names
    // someone else is forged and refused (false); an accepted one carries the real
    // sender as `sendUserId` from here on, also the codes that are sent without one.
    static bool takeSender(QJsonObject &message, unsigned sourceId);

    // {typeId, sendUserId} and {typeId} with further members; every value as text.
    static QJsonObject make(int code, const QJsonObject &members = {});
    static QJsonObject fromUser(int code, int sendUserId, const QJsonObject &members = {});
};
