/*
 * Speaks a framed protocol over a local TCP socket: a 4-byte big-endian length, one type byte,
 * then the body. The length counts the type byte and the body but not itself. join() must succeed
 * before send() is of use; arriving bytes collect in a buffer that readFrames() cuts into frames,
 * setting the joined flag or adding a delivery.
 */
#include "RawMessageClient.h"

#include <QDataStream>
#include <QHostAddress>
#include <QTest>

namespace {

constexpr quint8 kJoin = 1;
constexpr quint8 kJoined = 2;
constexpr quint8 kSend = 3;
constexpr quint8 kDeliver = 4;

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << value;
    return bytes;
}

QByteArray bigEndian16(quint16 value)
{
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << value;
    return bytes;
}

quint32 readBigEndian32(const QByteArray &bytes)
{
    quint32 value = 0;
    QDataStream(bytes) >> value;
    return value;
}

} // namespace

bool RawMessageClient::join(quint16 port, quint32 uiId, quint32 roomId, const QByteArray &ticket)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &RawMessageClient::readFrames, Qt::UniqueConnection);
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] { m_isClosed = true; }, Qt::UniqueConnection);
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    if (!QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 5000))
        return false;
    // Body: user id, room id, ticket length in 2 bytes, ticket. A 6-byte ticket makes 4 + 4 + 2 +
    // 6 = 16 bytes, sent with length 17.
    write(kJoin, bigEndian32(uiId) + bigEndian32(roomId) + bigEndian16(quint16(ticket.size())) + ticket);
    // A closed connection ends the wait early, so a refused join need not use up the 5 s.
    QTest::qWaitFor([this] { return m_isJoined || m_isClosed; }, 5000);
    return m_isJoined;
}

void RawMessageClient::send(const QString &receiver, const QByteArray &text)
{
    const QByteArray to = receiver.toLatin1();
    write(kSend, bigEndian16(quint16(to.size())) + to + text);
}

void RawMessageClient::write(quint8 type, const QByteArray &body)
{
    m_socket.write(bigEndian32(quint32(body.size() + 1)) + QByteArray(1, char(type)) + body);
    m_socket.flush();
}

void RawMessageClient::readFrames()
{
    m_buffer += m_socket.readAll();
    while (m_buffer.size() >= 5) {
        const quint32 length = readBigEndian32(m_buffer.left(4));
        // An incomplete frame stays in the buffer until the next bytes arrive.
        if (length == 0 || quint32(m_buffer.size() - 4) < length)
            return;
        const quint8 type = quint8(m_buffer.at(4));
        const QByteArray body = m_buffer.mid(5, int(length) - 1);
        m_buffer.remove(0, int(length) + 4);
        // A delivery's first 4 bytes are the sender; the rest is the text.
        if (type == kJoined)
            m_isJoined = true;
        else if (type == kDeliver && body.size() >= 4)
            m_deliveries.append({readBigEndian32(body.left(4)), body.mid(4)});
    }
}
