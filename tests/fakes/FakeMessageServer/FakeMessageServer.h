#pragma once

#include "FrameSplitter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// The platform's message server as the clients of outside/msgwire see it (protocol and
// delivery rules in outside/msgwire/README.md), on 127.0.0.1. A join is accepted only
// with a ticket of the platform's login for its user; every delivery names the user whose
// checked connection sent it (0 for the server's own messages). Runs on the thread that
// owns it; tests drive it through the event loop (QSignalSpy::wait, QTRY_*).
class FakeMessageServer : public QObject
{
    Q_OBJECT
public:
    struct Received
    {
        quint32 uiId = 0;
        quint32 roomId = 0;
        QString receiver;
        QByteArray text;
    };

    // True when `ticket` is a login ticket the platform issued to `uiId` and still holds.
    using TicketCheck = std::function<bool(quint32 uiId, const QByteArray &ticket)>;

    explicit FakeMessageServer(QObject *parent = nullptr);

    // The platform's logins, as the simulator wires them from its accounts. Without a
    // check and without issued tickets every join is refused.
    void setTicketCheck(TicketCheck check) { m_ticketCheck = std::move(check); }
    // For a test without a platform: a login of `uiId`, a new ticket that joins of that
    // user may name from now on (beside the check). The test hands it to the client.
    QByteArray issueTicket(quint32 uiId);

    // Port 0: one the system picks. False when the port cannot be bound.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }

    // Deliveries leave this long after their send arrived (0: at once).
    void setDeliveryDelayMs(int delayMs) { m_deliveryDelayMs = delayMs; }
    // Refused joins are answered by closing the connection.
    void setRefuseJoins(bool isRefusing) { m_isRefusingJoins = isRefusing; }
    // Closes every connection, as a server restart would.
    void dropConnections();
    // The next message sent is lost with its connection, untaken: the server went away
    // after the bytes had left the client.
    void loseNextSend() { m_isLosingNextSend = true; }

    // The server's own message (sender 0) to every connection of `uiId` in `roomId`, as
    // the platform sends its system events (a WeChat binding to the personal room 888).
    void post(quint32 uiId, quint32 roomId, const QByteArray &text);

    int joinedCount(quint32 roomId) const;
    // Every message sent to the server by a joined connection (keep-alives left out), in
    // arrival order, with the user of that connection.
    const QList<Received> &received() const { return m_received; }

signals:
    void joined(quint32 uiId, quint32 roomId);
    // A join that named no valid ticket for its user; the connection is closed.
    void joinRefused(quint32 uiId, quint32 roomId);
    void messageReceived(quint32 uiId, quint32 roomId, QString receiver, QByteArray text);

private:
    struct Peer
    {
        tcpframe::FrameSplitter splitter;
        quint32 uiId = 0;
        quint32 roomId = 0;
        bool isJoined = false;
    };

    void acceptPending();
    void readFrom(QTcpSocket *socket);
    bool handleFrame(QTcpSocket *socket, quint8 type, const QByteArray &body);
    bool handleJoin(QTcpSocket *socket, const QByteArray &body);
    bool handleSend(QTcpSocket *socket, const QByteArray &body);
    QList<QTcpSocket *> recipients(QTcpSocket *sender, const QString &receiver, const QByteArray &text) const;
    QList<QTcpSocket *> connectionsOf(quint32 uiId, quint32 roomId) const;
    bool isTicketValid(quint32 uiId, const QByteArray &ticket) const;
    void deliver(const QList<QTcpSocket *> &sockets, quint32 sender, const QByteArray &text);
    void forget(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QTcpSocket *, Peer> m_peers;
    QList<Received> m_received;
    TicketCheck m_ticketCheck;
    QMultiHash<quint32, QByteArray> m_issuedTickets;
    int m_deliveryDelayMs = 0;
    bool m_isRefusingJoins = false;
    bool m_isLosingNextSend = false;
};
