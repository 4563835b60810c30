#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpSocket>

// Any program that reaches the message server: it speaks the wire bytes itself, frame by
// frame, with no client library in between, and says whatever it likes in its texts.
// Runs on the test's thread beside the fake server; waits keep the event loop running.
class RawMessageClient : public QObject
{
    Q_OBJECT
public:
    struct Delivery
    {
        quint32 sender = 0;
        QByteArray text;
    };

    // Connects and joins `uiId` to `roomId` naming `ticket`; true once the server accepted.
    bool join(quint16 port, quint32 uiId, quint32 roomId, const QByteArray &ticket);
    // A send frame: receiver ("*", "888", a user id) and the text as it stands.
    void send(const QString &receiver, const QByteArray &text);
    // True once the server closed the connection (a refused join).
    bool isClosed() const { return m_isClosed; }
    const QList<Delivery> &deliveries() const { return m_deliveries; }

private:
    void readFrames();
    void write(quint8 type, const QByteArray &body);

    QTcpSocket m_socket;
    QByteArray m_buffer;
    QList<Delivery> m_deliveries;
    bool m_isJoined = false;
    bool m_isClosed = false;
};
