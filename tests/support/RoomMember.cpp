/*
 * Joins a course room through the message library and keeps each delivered text. The library's
 * callbacks are posted to this object's thread, so the text list and the joined flag are touched
 * on that thread alone and need no lock. Waiting for a join or a delivery therefore needs a
 * running event loop.
 */
#include "RoomMember.h"

#include "vz8msgs.h"

#include <QJsonDocument>
#include <QSignalSpy>

// Hands the library's callbacks (from its thread) to the member's thread.
class RoomMember::Observer : public vz8msg::msg_observer
{
public:
    explicit Observer(RoomMember *member) : m_member(member) {}

    void recieved_msg(const char *text, unsigned int, unsigned int) override
    {
        // The queued call runs after this callback has returned, so it carries its own copy of the
        // text.
        const QByteArray copy(text);
        QMetaObject::invokeMethod(m_member, [member = m_member, copy] {
            member->m_texts.append(copy);
            emit member->delivered(copy);
        }, Qt::QueuedConnection);
    }
    void connect2msgs_state(int state) override
    {
        if (state == 1)
            QMetaObject::invokeMethod(m_member, [member = m_member] {
                member->m_isJoined = true;
                emit member->joined();
            }, Qt::QueuedConnection);
    }
    void disconnect_from_msgs() override {}

private:
    RoomMember *m_member;
};

RoomMember::RoomMember(unsigned int userId, unsigned int roomId, quint16 port, const QByteArray &ticket)
    : m_observer(std::make_unique<Observer>(this))
{
    vz8msg::vz8msgs::set_ticket(userId, ticket.constData());
    m_client.reset(vz8msg::vz8msgs::create(m_observer.get(), userId, roomId, "127.0.0.1", port));
}

// The client goes first, while the observer it holds a pointer to still exists.
RoomMember::~RoomMember()
{
    m_client.reset();   // no callback after this
}

bool RoomMember::waitJoined()
{
    if (m_isJoined)
        return true;
    // No join is lost between the check and the spy: the flag changes only in a queued call on
    // this thread.
    QSignalSpy spy(this, &RoomMember::joined);
    return m_client && spy.wait(10000);
}

void RoomMember::send(const QJsonObject &message, const char *receiver)
{
    m_client->send(QJsonDocument(message).toJson(QJsonDocument::Compact).constData(), receiver);
}

QList<QJsonObject> RoomMember::received(const QString &typeId) const
{
    QList<QJsonObject> messages;
    for (const QByteArray &text : m_texts) {
        // Text that is no JSON object parses to an empty one, which matches no named type.
        const QJsonObject message = QJsonDocument::fromJson(text).object();
        if (message.value("typeId").toString() == typeId)
            messages.append(message);
    }
    return messages;
}
