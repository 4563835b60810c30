#pragma once

#include "rtlink.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <atomic>

class WidgetBlackboard;

// One member's board behind a real room link, as the classroom window wires it but
// without the window: the board's messages go out through the link, and every board
// message the link brings from another member reaches the board's queue. The link's
// callbacks come on its threads and are queued into the GUI thread. For the board's
// end-to-end test (the test's own board and the member programs').
class BoardLink : public QObject, public vz8mcu2ui
{
    Q_OBJECT
public:
    BoardLink(WidgetBlackboard *board, unsigned userId, unsigned roomId, unsigned short mcuPort);
    ~BoardLink() override;

    bool isJoined() const { return m_isJoined; }
    // Members other than this one in the room now.
    QList<unsigned> others() const { return m_others; }
    // Every board message the board sent: the message and its receiver.
    const QList<QPair<QJsonObject, QString>> &sentMessages() const { return m_sent; }
    // How many board messages arrived from other members.
    int receivedCount() const { return m_received; }

    // Sends a message as the classroom would (receiver "*" or a user id).
    void send(const QJsonObject &message, const QString &receiver);

signals:
    void signal_joined();
    void signal_arrived(uint source, QByteArray bytes);
    void signal_entered(uint userId);
    void signal_left(uint userId);

private:
    void arrived(uint source, const QByteArray &bytes);

    void new_media_coming(user_media_t *) override {}
    void close_media(user_media_t *) override {}
    void user_enter_room(user_media_t *user) override { emit signal_entered(user->user_id); }
    void user_leave_room(unsigned userId) override { emit signal_left(userId); }
    void disconnect_from_mcu() override {}
    void mcu_notify(const unsigned[2]) override {}
    void get_user_list(int count, user_media_t *list) override;
    void connect2mcu_state(int) override { emit signal_joined(); }
    void video_data(int, int, unsigned char *bgr24, unsigned, int) override;
    void exist_media_info(int, user_media_t *) override {}
    void mic_level(unsigned short) override {}
    void device_event() override {}
    void ss_start_class(unsigned, int) override {}
    void start_class_ack(int) override {}
    void ss_stop_class(unsigned) override {}
    void stop_class_ack(int) override {}
    void get_class_state_ack(int, int) override {}
    void ss_start_tag(unsigned) override {}
    void start_tag_ack(int) override {}
    void ss_stop_tag(unsigned) override {}
    void stop_tag_ack(int) override {}
    void get_tag_users_ack(int, int, const unsigned *) override {}
    void p2p_msg(unsigned source, const char *data, unsigned length) override;
    void p2all_msg(unsigned source, const char *data, unsigned length) override;
    void get_classing_user_ack(int, unsigned) override {}
    void p2p_msg_ack(unsigned, const char *, unsigned) override {}
    void p2all_msg_ack(unsigned, const char *, unsigned) override {}
    void video_stall(unsigned, int) override {}
    void ss_set_scene(int) override {}
    void set_scene_ack(int) override {}
    void get_scene_ack(int) override {}
    void ss_set_video_mode(int, int, user_media_t *) override {}
    void set_video_mode_ack(int) override {}
    void get_video_mode_ack(int, int, user_media_t *) override {}
    void net_level(int) override {}

    WidgetBlackboard *m_board; // not owned; outlives the link
    Rtlink *m_link = nullptr;
    std::atomic<bool> m_isJoined{false};
    QList<unsigned> m_others;
    QList<QPair<QJsonObject, QString>> m_sent;
    int m_received = 0;
};
