#pragma once

#include "FakeReply.h"
#include "HttpRequest.h"

#include <QByteArray>
#include <QObject>

#include <functional>

class QTcpSocket;

// One client connection of a fake HTTP server. Requests are answered one after the
// other in arrival order, also when a reply is delayed, so keep-alive and pipelined
// requests get their answers in order. Malformed requests get 400 (oversized ones 413)
// and the connection closes. Deletes itself when the peer goes away.
class FakeHttpConnection : public QObject
{
    Q_OBJECT

public:
    using Responder = std::function<FakeReply(const HttpRequest &)>;

    // Takes ownership of the connected socket.
    FakeHttpConnection(QTcpSocket *socket, Responder responder, QObject *parent = nullptr);

private:
    void processBuffered();
    void deliver(const FakeReply &reply, bool keepsAlive);
    void sendAndClose(int httpStatus);

    QTcpSocket *m_socket = nullptr;
    Responder m_responder;
    QByteArray m_buffer;
    bool m_isWaitingForReply = false;  // a delayed reply holds back later requests
    bool m_isClosing = false;
};
