#pragma once

#include "vz8msgs.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

// One joined chat room: owns the message server client of the room and turns what it
// delivers into signal_msg_received, each message with the sender the server named
// (ChatSender). The client's callbacks come from its own thread; they read only the
// constant ids and emit, so receivers get the signal queued.
class ChatSession : public QObject, public vz8msg::msg_observer
{
    Q_OBJECT
public:
    ChatSession(unsigned int uiId, unsigned int roomId, const char *host, unsigned short port);
    ~ChatSession() override;

    // Hands the text to the room's client, addressed to `receiver`. False when the
    // session has no client or the client refused the text (null, too large, queue full).
    bool send(const QString &text, const QString &receiver);
    bool hasClient() const { return client != nullptr; }

    const quint32 roomId;
    const quint32 uiId; // the user the room was joined for
    // Tells this session's messages from those of an earlier session of the same room,
    // which may still wait in the event queue after it was closed.
    const quint64 serial;

signals:
    void signal_msg_received(quint32 roomId, quint32 uiId, QJsonObject obj);

private:
    void recieved_msg(const char *text, unsigned int length, unsigned int senderId) override;
    // The client reconnects by itself; the session keeps no connection state.
    void connect2msgs_state(int) override {}
    void disconnect_from_msgs() override {}

    vz8msg::vz8msgs *client = nullptr; // owned; null when the library could not make one
};
