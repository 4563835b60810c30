#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace vz8msg { class vz8msgs; }

// A member on the far side of a course room: a plain message-server client, as another
// member's program would be. Sends JSON objects to the whole room and keeps what the
// room delivers.
class RoomMember : public QObject
{
    Q_OBJECT
public:
    // `ticket`: the user's login ticket, which the server checks at the join.
    RoomMember(unsigned int userId, unsigned int roomId, quint16 port, const QByteArray &ticket);
    ~RoomMember() override;

    bool waitJoined();
    // Sends to the receiver text of the send: "*" the whole room, "888" the friend the
    // message names.
    void send(const QJsonObject &message, const char *receiver = "*");
    // The delivered messages of a type ("203", ...), oldest first.
    QList<QJsonObject> received(const QString &typeId) const;

signals:
    void joined();
    void delivered(QByteArray text);

private:
    class Observer;
    std::unique_ptr<Observer> m_observer;
    std::unique_ptr<vz8msg::vz8msgs> m_client;
    QList<QByteArray> m_texts;
    bool m_isJoined = false;
};
