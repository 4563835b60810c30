#include "FakeMessageServer.h"

#include "Frame.h"
#include "FrameSplitter.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Frame types of the message server protocol.
constexpr quint8 joinFrame = 1;
constexpr quint8 joinedFrame = 2;
constexpr quint8 sendFrame = 3;
constexpr quint8 deliverFrame = 4;

constexpr quint32 friendRoomId = 888;
const QByteArray keepAliveText = "keepAlive";

QByteArray frameBytes(quint8 type, const QByteArray &body)
{
    return QByteArray::fromStdString(tcpframe::encodeFrame(type, body.toStdString()));
}

} // namespace

FakeMessageServer::FakeMessageServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeMessageServer::acceptPending);
}

bool FakeMessageServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void FakeMessageServer::dropConnections()
{
    const QList<QTcpSocket *> sockets = m_peers.keys();
    for (QTcpSocket *socket : sockets) {
        forget(socket);
        socket->abort();
    }
}

int FakeMessageServer::joinedCount(quint32 roomId) const
{
    int count = 0;
    for (const Peer &peer : m_peers)
        count += peer.isJoined && peer.roomId == roomId ? 1 : 0;
    return count;
}

void FakeMessageServer::acceptPending()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        m_peers.insert(socket, Peer());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    }
}

void FakeMessageServer::forget(QTcpSocket *socket)
{
    if (m_peers.remove(socket) > 0)
        socket->deleteLater();
}

void FakeMessageServer::readFrom(QTcpSocket *socket)
{
    if (!m_peers.contains(socket))
        return;
    const QByteArray bytes = socket->readAll();
    m_peers[socket].splitter.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    for (;;) {
        tcpframe::Frame frame;
        const tcpframe::FrameSplitter::Next next = m_peers[socket].splitter.next(frame);
        if (next == tcpframe::FrameSplitter::Next::NeedMore)
            return;
        if (next == tcpframe::FrameSplitter::Next::Malformed
            || !handleFrame(socket, frame.type, QByteArray::fromStdString(frame.body))) {
            forget(socket);
            socket->abort();
            return;
        }
    }
}

bool FakeMessageServer::handleFrame(QTcpSocket *socket, quint8 type, const QByteArray &body)
{
    if (type == joinFrame)
        return handleJoin(socket, body);
    if (type == sendFrame && m_peers.value(socket).isJoined)
        return handleSend(socket, body);
    return true; // unknown frames, and sends before the join, are skipped
}

bool FakeMessageServer::handleJoin(QTcpSocket *socket, const QByteArray &body)
{
    const std::string bytes = body.toStdString();
    tcpframe::BodyReader reader(bytes);
    Peer &peer = m_peers[socket];
    if (m_isRefusingJoins || peer.isJoined || !reader.u32(peer.uiId) || !reader.u32(peer.roomId))
        return false;
    peer.isJoined = true;
    socket->write(frameBytes(joinedFrame, QByteArray()));
    emit joined(peer.uiId, peer.roomId);
    return true;
}

bool FakeMessageServer::handleSend(QTcpSocket *socket, const QByteArray &body)
{
    const std::string bytes = body.toStdString();
    tcpframe::BodyReader reader(bytes);
    quint16 receiverLength = 0;
    std::string receiverBytes;
    if (!reader.u16(receiverLength) || !reader.bytes(receiverLength, receiverBytes))
        return false;
    const QString receiver = QString::fromLatin1(receiverBytes.c_str(), static_cast<int>(receiverBytes.size()));
    const QByteArray text = QByteArray::fromStdString(reader.rest());
    if (receiver.isEmpty() && text == keepAliveText) {
        socket->write(frameBytes(deliverFrame, keepAliveText));
        return true;
    }
    const Peer peer = m_peers.value(socket);
    m_received.append({peer.uiId, peer.roomId, receiver, text});
    emit messageReceived(peer.uiId, peer.roomId, receiver, text);
    deliver(recipients(socket, receiver, text), text);
    return true;
}

QList<QTcpSocket *> FakeMessageServer::recipients(QTcpSocket *sender, const QString &receiver,
                                                  const QByteArray &text) const
{
    const Peer from = m_peers.value(sender);
    if (receiver == QLatin1String("*")) {
        QList<QTcpSocket *> members;
        for (auto it = m_peers.cbegin(); it != m_peers.cend(); ++it)
            if (it->isJoined && it->roomId == from.roomId)
                members.append(it.key());
        return members;
    }
    if (receiver == QLatin1String("888") && from.roomId == friendRoomId) {
        const QJsonObject message = QJsonDocument::fromJson(text).object();
        bool isNumber = false;
        const quint32 peerId = message.value("reviceUserId").toString().toUInt(&isNumber);
        QList<QTcpSocket *> targets = isNumber ? connectionsOf(peerId, friendRoomId) : QList<QTcpSocket *>();
        // The sender's other devices see the message too; the sender itself shows it already.
        for (QTcpSocket *own : connectionsOf(from.uiId, friendRoomId))
            if (own != sender && !targets.contains(own))
                targets.append(own);
        return targets;
    }
    bool isNumber = false;
    const quint32 userId = receiver.toUInt(&isNumber);
    return isNumber ? connectionsOf(userId, from.roomId) : QList<QTcpSocket *>();
}

void FakeMessageServer::post(quint32 uiId, quint32 roomId, const QByteArray &text)
{
    deliver(connectionsOf(uiId, roomId), text);
}

QList<QTcpSocket *> FakeMessageServer::connectionsOf(quint32 uiId, quint32 roomId) const
{
    QList<QTcpSocket *> sockets;
    for (auto it = m_peers.cbegin(); it != m_peers.cend(); ++it)
        if (it->isJoined && it->uiId == uiId && it->roomId == roomId)
            sockets.append(it.key());
    return sockets;
}

void FakeMessageServer::deliver(const QList<QTcpSocket *> &sockets, const QByteArray &text)
{
    const QByteArray frame = frameBytes(deliverFrame, text);
    for (QTcpSocket *socket : sockets) {
        if (m_deliveryDelayMs <= 0) {
            socket->write(frame);
            continue;
        }
        QPointer<QTcpSocket> target(socket);
        QTimer::singleShot(m_deliveryDelayMs, this, [target, frame] {
            if (target)
                target->write(frame);
        });
    }
}
