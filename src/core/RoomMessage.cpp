/*
 * Turns received bytes into JSON objects and builds outgoing messages the same way. read() yields
 * the object that takeSender() checks and stamps with the real sender, and whose code number()
 * extracts for isBoardCode() to sort. In the other direction make() or fromUser() builds an object
 * and write() turns it into bytes. No state is kept between calls.
 */
#include "core/RoomMessage.h"

#include "core/ChatMessageParser.h"
#include "core/RoomMessageType.h"

#include <QJsonDocument>
#include <QJsonParseError>

QString RoomMessage::timeFormat()
{
    return ChatMessageParser::timeFormat;
}

bool RoomMessage::read(const char *data, unsigned length, QJsonObject &message, QString &problem)
{
    // A null pointer gives empty text, which the parser rejects, so read() returns false and
    // leaves `message` untouched.
    const QByteArray text = data ? QByteArray(data, static_cast<int>(qstrnlen(data, length))) : QByteArray();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        problem = QStringLiteral("not JSON: ") + error.errorString();
        return false;
    }
    if (!document.isObject()) {
        problem = QStringLiteral("not an object");
        return false;
    }
    message = document.object();
    return true;
}

QByteArray RoomMessage::write(const QJsonObject &message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

int RoomMessage::number(const QJsonObject &message, const QString &key)
{
    return ChatMessageParser::intField(message, key);
}

bool RoomMessage::isBoardCode(int code)
{
    switch (code) {
    case RoomBoardStateRequest: case RoomBoardShowPicture: case RoomBoardRotate:
    case RoomBoardDragOffset: case RoomBoardDisplayMode: case RoomBoardStroke:
    case RoomBoardOperation: case RoomBoardPenColor: case RoomBoardPenWidth:
    case RoomBoardShapesRequest: case RoomBoardStoredShape: case RoomBoardPenState:
    case RoomBoardReset: case RoomBoardLaser: case RoomBoardSize:
        return true;
    default:
        return false;
    }
}

bool RoomMessage::takeSender(QJsonObject &message, unsigned sourceId)
{
    const QString source = QString::number(sourceId);
    // JSON values are compared, not numbers: for source 42 the text "42" passes, while the number
    // 42 or the text "042" is refused. A refused message is left unchanged.
    if (message.contains("sendUserId") && message.value("sendUserId") != QJsonValue(source))
        return false;
    message.insert("sendUserId", source);
    return true;
}

QJsonObject RoomMessage::make(int code, const QJsonObject &members)
{
    QJsonObject message = members;
    // Inserted after the members are copied, so `code` wins over a typeId among them.
    message.insert("typeId", QString::number(code));
    return message;
}

QJsonObject RoomMessage::fromUser(int code, int sendUserId, const QJsonObject &members)
{
    QJsonObject message = make(code, members);
    message.insert("sendUserId", QString::number(sendUserId));
    return message;
}
