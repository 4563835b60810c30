/*
 * Accepts local connections, cuts their bytes into frames and relays messages between users who
 * have joined a room. Data runs from readFrom through handleFrame to handleJoin or handleSend, and
 * a false result on that path closes the connection. m_peers ties the steps together: it holds the
 * splitter and identity of each live connection, recipients are looked up in it, and a socket
 * without an entry is no longer read. A join must succeed before sends have an effect.
 */
#include "FakeMessageServer.h"

#include "Frame.h"
#include "FrameSplitter.h"
#include "MsgFrames.h"
#include "MsgProtocol.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

namespace {

namespace protocol = vz8msg::protocol;
namespace frames = vz8msg::frames;

constexpr quint32 friendRoomId = 888;

QByteArray bytesOf(const std::string &frame)
{
    return QByteArray::fromStdString(frame);
}

} // namespace

FakeMessageServer::FakeMessageServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeMessageServer::acceptPending);
}

QByteArray FakeMessageServer::issueTicket(quint32 uiId)
{
    const QByteArray ticket = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    // Adds to the tickets the user already has, so earlier ones stay valid.
    m_issuedTickets.insert(uiId, ticket);
    return ticket;
}

bool FakeMessageServer::isTicketValid(quint32 uiId, const QByteArray &ticket) const
{
    // An empty ticket is refused here, before the check function gets to see it.
    if (ticket.isEmpty())
        return false;
    return m_issuedTickets.contains(uiId, ticket) || (m_ticketCheck && m_ticketCheck(uiId, ticket));
}

bool FakeMessageServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void FakeMessageServer::dropConnections()
{
    // Works on a copy of the keys, because forget removes entries from m_peers during the loop.
    const QList<QTcpSocket *> sockets = m_peers.keys();
    for (QTcpSocket *socket : sockets) {
        // The entry goes first, so the disconnected signal that abort may raise finds nothing left
        // to forget.
        forget(socket);
        socket->abort();
    }
}

int FakeMessageServer::joinedCount(quint32 roomId) const
{
    int count = 0;
    // Counts connections, not users: one user joined from two devices counts twice.
    for (const Peer &peer : m_peers)
        count += peer.isJoined && peer.roomId == roomId ? 1 : 0;
    return count;
}

void FakeMessageServer::acceptPending()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // The entry must be there before data is read, since readFrom ignores sockets it does not
        // find.
        m_peers.insert(socket, Peer());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    }
}

void FakeMessageServer::forget(QTcpSocket *socket)
{
    // Removal succeeds once per socket, so deleteLater is not requested twice, whichever path gets
    // here first.
    if (m_peers.remove(socket) > 0)
        socket->deleteLater();
}

void FakeMessageServer::readFrom(QTcpSocket *socket)
{
    if (!m_peers.contains(socket))
        return;
    const QByteArray bytes = socket->readAll();
    m_peers[socket].splitter.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // One read may bring several frames or part of one. Complete frames are handled in turn, and
    // an unfinished rest waits in the splitter for the next read.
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
    if (type == protocol::join)
        return handleJoin(socket, body);
    if (type == protocol::send && m_peers.value(socket).isJoined)
        return handleSend(socket, body);
    return true; // unknown frames, and sends before the join, are skipped
}

bool FakeMessageServer::handleJoin(QTcpSocket *socket, const QByteArray &body)
{
    frames::Join join;
    Peer &peer = m_peers[socket];
    // A second join on the same connection closes it, too. These refusals emit no joinRefused; a
    // bad ticket does.
    if (m_isRefusingJoins || peer.isJoined || !frames::readJoin(body.toStdString(), join))
        return false;
    if (!isTicketValid(join.uiId, QByteArray::fromStdString(join.ticket))) {
        emit joinRefused(join.uiId, join.roomId);
        return false;
    }
    // The peer is filled in before the signal goes out, so a slot that calls joinedCount already
    // finds it included.
    peer.uiId = join.uiId;
    peer.roomId = join.roomId;
    peer.isJoined = true;
    socket->write(bytesOf(frames::joined()));
    emit joined(peer.uiId, peer.roomId);
    return true;
}

bool FakeMessageServer::handleSend(QTcpSocket *socket, const QByteArray &body)
{
    frames::Send send;
    if (!frames::readSend(body.toStdString(), send))
        return false;
    const QString receiver = QString::fromLatin1(send.receiver.c_str(), static_cast<int>(send.receiver.size()));
    const QByteArray text = QByteArray::fromStdString(send.text);
    // A keep-alive is returned to its sender and is not recorded. As it is handled before the loss
    // check, it does not use up loseNextSend.
    if (receiver.isEmpty() && text == protocol::keepAliveText) {
        socket->write(bytesOf(frames::deliver({protocol::serverSender, send.text})));
        return true;
    }
    if (m_isLosingNextSend) {
        m_isLosingNextSend = false;
        return false; // closes the connection without a word
    }
    // Confirms receipt, not delivery: it is sent even when nobody turns out to be a recipient, and
    // it is written before a copy the sender may get itself.
    socket->write(bytesOf(frames::taken()));
    // A copy, so it stays usable if a slot of messageReceived changes m_peers.
    const Peer peer = m_peers.value(socket);
    m_received.append({peer.uiId, peer.roomId, receiver, text});
    emit messageReceived(peer.uiId, peer.roomId, receiver, text);
    // The sender is the user whose ticket the join showed, whatever the text claims.
    deliver(recipients(socket, receiver, text), peer.uiId, text);
    return true;
}

QList<QTcpSocket *> FakeMessageServer::recipients(QTcpSocket *sender, const QString &receiver,
                                                  const QByteArray &text) const
{
    const Peer from = m_peers.value(sender);
    // Everyone in the room, the sender's own connection included.
    if (receiver == QLatin1String("*")) {
        QList<QTcpSocket *> members;
        for (auto it = m_peers.cbegin(); it != m_peers.cend(); ++it)
            if (it->isJoined && it->roomId == from.roomId)
                members.append(it.key());
        return members;
    }
    // In this room the real addressee stands in the JSON text; in other rooms the same receiver is
    // read as a plain user id below. Text that is not JSON, or an id not given as a string of
    // digits, finds no peer, and the sender's other devices alone remain.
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
    // The search stays within the sender's room, and a receiver that is not a number reaches
    // nobody.
    return isNumber ? connectionsOf(userId, from.roomId) : QList<QTcpSocket *>();
}

void FakeMessageServer::post(quint32 uiId, quint32 roomId, const QByteArray &text)
{
    // Bypasses handleSend, so the message does not show up in received(); without a matching
    // connection it is lost, not kept for later.
    deliver(connectionsOf(uiId, roomId), protocol::serverSender, text);
}

QList<QTcpSocket *> FakeMessageServer::connectionsOf(quint32 uiId, quint32 roomId) const
{
    QList<QTcpSocket *> sockets;
    // The join test matters for id 0, which connections that have not joined carry by default.
    for (auto it = m_peers.cbegin(); it != m_peers.cend(); ++it)
        if (it->isJoined && it->uiId == uiId && it->roomId == roomId)
            sockets.append(it.key());
    return sockets;
}

void FakeMessageServer::deliver(const QList<QTcpSocket *> &sockets, quint32 sender, const QByteArray &text)
{
    const QByteArray frame = bytesOf(frames::deliver({sender, text.toStdString()}));
    for (QTcpSocket *socket : sockets) {
        if (m_deliveryDelayMs <= 0) {
            socket->write(frame);
            continue;
        }
        // The socket may be deleted before the timer fires; the QPointer is then null and the
        // delivery is dropped. With `this` as context, the timer also does nothing once the server
        // object is gone.
        QPointer<QTcpSocket> target(socket);
        QTimer::singleShot(m_deliveryDelayMs, this, [target, frame] {
            if (target)
                target->write(frame);
        });
    }
}
