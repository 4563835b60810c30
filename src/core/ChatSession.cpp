#include "core/ChatSession.h"

#include "core/ChatMessageParser.h"

ChatSession::ChatSession(unsigned int uiId, unsigned int roomId, const char *host, unsigned short port)
    : roomId(roomId), uiId(uiId)
{
    client = vz8msg::vz8msgs::create(this, uiId, roomId, host, port);
}

ChatSession::~ChatSession()
{
    // Deleting the client waits for a callback in flight; none comes after it.
    delete client;
}

bool ChatSession::send(const QString &text, const QString &receiver)
{
    if (!client)
        return false;
    return client->send(text.toUtf8().constData(), receiver.toLatin1().constData()) == 0;
}

void ChatSession::recieved_msg(const char *text, unsigned int, unsigned int)
{
    QJsonObject message;
    if (ChatMessageParser::parse(text, message))
        emit signal_msg_received(roomId, uiId, message);
}
