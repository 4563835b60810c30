#include "core/ChatSession.h"

#include "core/ChatMessageParser.h"
#include "core/ChatSender.h"

#include <QDebug>

namespace {
quint64 g_lastSerial = 0; // GUI thread only, as every session is made there
} // namespace

ChatSession::ChatSession(unsigned int uiId, unsigned int roomId, const char *host, unsigned short port)
    : roomId(roomId), uiId(uiId), serial(++g_lastSerial)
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

void ChatSession::recieved_msg(const char *text, unsigned int, unsigned int senderId)
{
    QJsonObject message;
    if (!ChatMessageParser::parse(text, message))
        return;
    if (!ChatSender::admit(roomId, senderId, message)) {
        qWarning() << "ChatSession: room" << roomId << "dropped a message of user" << senderId
                   << "that speaks for another";
        return;
    }
    emit signal_msg_received(roomId, uiId, message);
}
