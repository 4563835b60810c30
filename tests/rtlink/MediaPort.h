#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QUdpSocket>

// The MCU's media port: learns the member's address from its registration datagram.
class MediaPort
{
public:
    bool open() { return socket.bind(QHostAddress(QHostAddress::LocalHost), 0); }

    // Reads what arrived; true once a registration came.
    void drain()
    {
        while (socket.hasPendingDatagrams()) {
            QByteArray bytes(int(socket.pendingDatagramSize()), '\0');
            socket.readDatagram(bytes.data(), bytes.size(), &memberAddress, &memberPort);
            registrations.append(bytes);
        }
    }
    bool waitRegistered()
    {
        for (int i = 0; i < 50 && registrations.isEmpty(); ++i) {
            socket.waitForReadyRead(100);
            drain();
        }
        return !registrations.isEmpty();
    }
    void send(const QByteArray &bytes) { socket.writeDatagram(bytes, memberAddress, memberPort); }

    QUdpSocket socket;
    QHostAddress memberAddress;
    quint16 memberPort = 0;
    QList<QByteArray> registrations;
};
