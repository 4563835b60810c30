/*
 * Joins a board to a room link in both directions. What the board wants sent is recorded and
 * passed to the link. What the link delivers is copied on the link's thread, emitted as a signal
 * and handled on this object's own thread, where unreadable and non-board messages are dropped
 * before the board's queue sees them. The member list and the received count therefore change on
 * that one thread only.
 */
#include "BoardLink.h"

#include "blackboard/WidgetBlackboard.h"
#include "core/RoomMessage.h"

#include <QDebug>

BoardLink::BoardLink(WidgetBlackboard *board, unsigned userId, unsigned roomId, unsigned short mcuPort)
    : m_board(board)
{
    connect(this, &BoardLink::signal_joined, this, [this] { m_isJoined = true; }, Qt::QueuedConnection);
    connect(this, &BoardLink::signal_arrived, this, &BoardLink::arrived, Qt::QueuedConnection);
    connect(this, &BoardLink::signal_entered, this, [this](uint id) {
        // The user list and the enter callback can both name a member, so an id is kept once.
        if (!m_others.contains(id))
            m_others << id;
    }, Qt::QueuedConnection);
    connect(this, &BoardLink::signal_left, this, [this](uint id) { m_others.removeAll(id); }, Qt::QueuedConnection);
    connect(board, &WidgetBlackboard::signal_send_graffiti, this, &BoardLink::send);
    m_link = Rtlink::create(this, userId, roomId, "127.0.0.1", mcuPort);
    if (!m_link)
        qWarning() << "BoardLink: no link (is videoparam.conf in the working folder?)";
}

BoardLink::~BoardLink()
{
    Rtlink::destory(m_link);
}

void BoardLink::send(const QJsonObject &message, const QString &receiver)
{
    // Recorded even without a link: the list tells what the board sent, not what went out.
    m_sent.append({message, receiver});
    if (!m_link)
        return;
    const QByteArray bytes = RoomMessage::write(message);
    if (receiver == QLatin1String("*"))
        m_link->send_to_all(bytes.constData(), unsigned(bytes.size()));
    else
        m_link->send_to_user(receiver.toUInt(), bytes.constData(), unsigned(bytes.size()));
}

void BoardLink::arrived(uint source, const QByteArray &bytes)
{
    QJsonObject message;
    QString problem;
    if (!RoomMessage::read(bytes.constData(), unsigned(bytes.size()), message, problem)
        || !RoomMessage::takeSender(message, source) || !RoomMessage::isBoardCode(RoomMessage::code(message)))
        return;
    // Reached only after all three checks, as a grab waits for this number.
    ++m_received;
    m_board->slot_McuGraffiti(message);
}

void BoardLink::get_user_list(int count, user_media_t *list)
{
    for (int i = 0; i < count && list; ++i)
        emit signal_entered(list[i].user_id);
}

void BoardLink::video_data(int, int, unsigned char *bgr24, unsigned, int)
{
    m_link->free_buffer(bgr24);
}

void BoardLink::p2p_msg(unsigned source, const char *data, unsigned length)
{
    // The bytes are copied because the slot runs later, after this callback has returned.
    emit signal_arrived(source, data ? QByteArray(data, int(length)) : QByteArray());
}

void BoardLink::p2all_msg(unsigned source, const char *data, unsigned length)
{
    emit signal_arrived(source, data ? QByteArray(data, int(length)) : QByteArray());
}
