// The media library's callbacks: each copies what it needs out of the library's memory
// and re-emits itself as a signal queued into the GUI thread, where the link state and
// the members' presence are handled.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/LoginState.h"
#include "core/ReplyNotice.h"
#include "core/RoomMessage.h"
#include "core/RoomMessageType.h"

#include <QDebug>
#include <QMutexLocker>

namespace {

constexpr int kMaxQueuedFrames = 10;  // the newest frames wait; older ones go back at once

// The library's pictures are BGR; the window shows RGB888.
void swapRedAndBlue(unsigned char *data, int width, int height)
{
    // Width and height are checked apart because two negative sizes would multiply to a positive
    // length and send the loop over memory that is not a picture.
    if (!data || width <= 0 || height <= 0)
        return;
    // Rows are taken as packed, three bytes a pixel with no padding between them: 640 x 480 gives
    // 921,600 bytes. Widening to qint64 before the first multiplication keeps the whole product
    // out of int range limits.
    unsigned char *end = data + qint64(width) * height * 3;
    for (unsigned char *pixel = data; pixel < end; pixel += 3)
        std::swap(pixel[0], pixel[2]);
}

// Gives the signals a list of their own, since the library's array need not outlive the callback
// while a queued slot runs later. A null list or a count of zero or less gives an empty vector.
template <typename Item>
QVector<Item> copyList(const Item *list, int cnt)
{
    return (list && cnt > 0) ? QVector<Item>(list, list + cnt) : QVector<Item>();
}

} // namespace

// No connection type is given, so Qt decides at each emit: from a library thread the slot is
// queued into this window's thread, while an emit from the window's own thread runs the slot at
// once. Call it once per window, as a second call would make every slot here run twice for each
// signal.
void DialogClassroom::connectLinkSignals()
{
    connect(this, &DialogClassroom::signal_new_media_coming, this, &DialogClassroom::slot_new_media_coming);
    connect(this, &DialogClassroom::signal_close_media, this, &DialogClassroom::slot_close_media);
    connect(this, &DialogClassroom::signal_user_enter_room, this, &DialogClassroom::slot_user_enter_room);
    connect(this, &DialogClassroom::signal_user_leave_room, this, &DialogClassroom::slot_user_leave_room);
    connect(this, &DialogClassroom::signal_disconnect_from_mcu, this, &DialogClassroom::slot_disconnect_from_mcu);
    connect(this, &DialogClassroom::signal_connect2mcu_state, this, &DialogClassroom::slot_connect2mcu_state);
    connect(this, &DialogClassroom::signal_video_data, this, &DialogClassroom::slot_video_data);
    connect(this, &DialogClassroom::signal_ss_start_class, this, &DialogClassroom::slot_ss_start_class);
    connect(this, &DialogClassroom::signal_start_class_ack, this, &DialogClassroom::slot_start_class_ack);
    connect(this, &DialogClassroom::signal_ss_stop_class, this, &DialogClassroom::slot_ss_stop_class);
    connect(this, &DialogClassroom::signal_stop_class_ack, this, &DialogClassroom::slot_stop_class_ack);
    connect(this, &DialogClassroom::signal_get_class_state_ack, this, &DialogClassroom::slot_get_class_state_ack);
    connect(this, &DialogClassroom::signal_p2p_msg, this, &DialogClassroom::slot_p2p_msg);
    connect(this, &DialogClassroom::signal_p2all_msg, this, &DialogClassroom::slot_p2all_msg);
    connect(this, &DialogClassroom::signal_get_classing_user_ack, this, &DialogClassroom::slot_get_classing_user_ack);
    connect(this, &DialogClassroom::signal_p2all_msg_ack, this, &DialogClassroom::slot_p2all_msg_ack);
    connect(this, &DialogClassroom::signal_get_scene_ack, this, &DialogClassroom::slot_get_scene_ack);
}

// The copy ends in a NUL of its own (QByteArray keeps one behind its bytes), so the
// reader, which stops at the first NUL, never runs past it.
QByteArray DialogClassroom::copyOf(const char *con, unsigned con_len)
{
    // The length decides how much is copied, so a NUL inside the message does not shorten the
    // copy. A null pointer gives an empty array whatever the length says.
    return con ? QByteArray(con, int(con_len)) : QByteArray();
}

// Both numbers are read out before the emit, so um is needed only until this returns. It must not
// be null.
void DialogClassroom::new_media_coming(user_media_t *um)
{
    qDebug() << "DialogClassroom::new_media_coming:um->user_id=" << um->user_id << ":um->media_type=" << um->media_type;
    emit signal_new_media_coming(int(um->user_id), int(um->media_type));
}

// Ends in slot_close_media, which slot_user_leave_room also calls directly for each medium a
// leaving member still has open.
void DialogClassroom::close_media(user_media_t *um)
{
    qDebug() << "DialogClassroom::close_media:um->user_id=" << um->user_id << ":um->media_type=" << um->media_type;
    emit signal_close_media(int(um->user_id), int(um->media_type));
}

// The id is copied into the lambda because um may be gone when it runs. The signal is emitted
// before the card is posted, so from a library thread the member's entry is handled first and the
// card follows. Qt drops the posted call if the window is destroyed before then.
void DialogClassroom::user_enter_room(user_media_t *um)
{
    qDebug() << "DialogClassroom::user_enter_room:um->user_id=" << um->user_id << ":um->media_type=" << um->media_type;
    const int userId = int(um->user_id);
    emit signal_user_enter_room(userId, int(um->media_type));
    // The start card goes through the chat client, which lives in the GUI thread.
    QMetaObject::invokeMethod(this, [this, userId] { sendStartCard(userId); }, Qt::QueuedConnection);
}

void DialogClassroom::user_leave_room(unsigned uid)
{
    qDebug() << "DialogClassroom::user_leave_room:uid=" << uid;
    emit signal_user_leave_room(int(uid));
}

void DialogClassroom::disconnect_from_mcu()
{
    qDebug() << "DialogClassroom::disconnect_from_mcu";
    emit signal_disconnect_from_mcu();
}

void DialogClassroom::mcu_notify(const unsigned *) {}

// Members already in the room take the same path as later arrivals, through slot_user_enter_room,
// but no start card is sent for them.
void DialogClassroom::get_user_list(int cnt, user_media_t *list)
{
    qDebug() << "DialogClassroom::get_user_list:cnt=" << cnt;
    for (const user_media_t &entry : copyList(list, cnt))
        emit signal_user_enter_room(int(entry.user_id), int(entry.media_type));
}

void DialogClassroom::connect2mcu_state(int state)
{
    qDebug() << "DialogClassroom::connect2mcu_state:state=" << state;
    emit signal_connect2mcu_state(state);
}

// The pixels are not copied: the library's buffer itself is converted in place and queued, and it
// stays out until free_buffer gives it back. Every path must therefore either queue the buffer or
// return it.
void DialogClassroom::video_data(int width, int height, unsigned char *data, unsigned uid, int media_type)
{
    // The teardown check and the enqueue share one lock, so a teardown that sets the flag under
    // this mutex cannot slip in between and leave a late frame in the queue.
    QMutexLocker locker(&m_VideoFrameMutex);
    if (m_IsTearingDown) {
        m_pRtlink.load()->free_buffer(data);
        return;
    }
    swapRedAndBlue(data, width, height);
    m_VideoFrames.enqueue({data, width, height, uid, media_type});
    // With ten frames waiting, a new one makes eleven; the oldest is handed back and ten remain,
    // the new one among them. The signal below still goes out for each frame, so there can be more
    // signals than frames and a receiver may find the queue empty.
    if (m_VideoFrames.size() > kMaxQueuedFrames)
        handBackFrame(m_VideoFrames.dequeue().data);
    // Released before the emit, so that a slot run directly and taking the same mutex would not
    // block on it.
    locker.unlock();
    emit signal_video_data();
}

// Under m_VideoFrameMutex. Before Rtlink::create has returned the link is unknown; such
// frames wait until it is.
void DialogClassroom::handBackFrame(unsigned char *data)
{
    // The link is read once into a local, so the test and the call use the same pointer.
    if (Rtlink *link = m_pRtlink)
        link->free_buffer(data);
    else
        m_FramesWithoutLink.push_back(data);
}

// One entry may carry several media as bits, while the signal names a single medium. A media_type
// of 11 (8 + 2 + 1) is announced as 1, then 8, then 2: both cameras before the microphone.
void DialogClassroom::exist_media_info(int cnt, user_media_t *list)
{
    qDebug() << "DialogClassroom::exist_media_info:cnt=" << cnt;
    for (const user_media_t &item : copyList(list, cnt)) {
        for (unsigned bit : {1u, 8u, 2u, 4u}) {
            if (item.media_type & bit)
                emit signal_new_media_coming(int(item.user_id), int(bit));
        }
    }
}

void DialogClassroom::mic_level(unsigned short) {}
void DialogClassroom::device_event() {}

// The slot uses neither value: it restarts the class clock and asks the server who runs the class
// and which scene is set.
void DialogClassroom::ss_start_class(unsigned uid, int scene)
{
    qDebug() << "DialogClassroom::ss_start_class:uid=" << uid << ":scene=" << scene;
    emit signal_ss_start_class(int(uid), scene);
}

void DialogClassroom::start_class_ack(int code)
{
    qDebug() << "DialogClassroom::start_class_ack:code=" << code;
    // Set whatever the code: the flag only tells the screenshot which scene to offer, and
    // the next pushed stop clears it.
    m_ClassStarted = true;
    emit signal_start_class_ack(code);
}

void DialogClassroom::ss_stop_class(unsigned uid)
{
    qDebug() << "DialogClassroom::ss_stop_class:uid=" << uid;
    // Cleared in the callback itself, so the flag can already be false while slot_ss_stop_class
    // still waits in the event queue.
    m_ClassStarted = false;
    emit signal_ss_stop_class(int(uid));
}

void DialogClassroom::stop_class_ack(int code)
{
    qDebug() << "DialogClassroom::stop_class_ack:code=" << code;
    emit signal_stop_class_ack(code);
}

void DialogClassroom::get_class_state_ack(int state, int scene)
{
    qDebug() << "DialogClassroom::get_class_state_ack:state=" << state << ":scene=" << scene;
    emit signal_get_class_state_ack(state, scene);
}

void DialogClassroom::ss_start_tag(unsigned uid)
{
    qDebug() << "DialogClassroom::ss_start_tag:uid=" << uid;
    emit signal_ss_start_tag(int(uid));
}

void DialogClassroom::start_tag_ack(int code)
{
    qDebug() << "DialogClassroom::start_tag_ack:code=" << code;
    emit signal_start_tag_ack(code);
}

void DialogClassroom::ss_stop_tag(unsigned uid)
{
    qDebug() << "DialogClassroom::ss_stop_tag:uid=" << uid;
    emit signal_ss_stop_tag(uid);
}

void DialogClassroom::stop_tag_ack(int code)
{
    qDebug() << "DialogClassroom::stop_tag_ack:code=" << code;
    emit signal_stop_tag_ack(code);
}

// A null uids gives an empty vector while cnt is passed on unchanged, so a receiver should go by
// the vector's size and not by cnt. The same holds for the two video mode lists below.
void DialogClassroom::get_tag_users_ack(int code, int cnt, const unsigned *uids)
{
    qDebug() << "DialogClassroom::get_tag_users_ack:code=" << code << ":cnt=" << cnt;
    emit signal_get_tag_users_ack(code, cnt, copyList<quint32>(uids, cnt));
}

void DialogClassroom::p2p_msg(unsigned src_uid, const char *con, unsigned con_len)
{
    qDebug() << "DialogClassroom::p2p_msg:src_uid=" << src_uid << ":con_len=" << con_len;
    emit signal_p2p_msg(src_uid, copyOf(con, con_len));
}

void DialogClassroom::p2all_msg(unsigned src_uid, const char *con, unsigned con_len)
{
    qDebug() << "DialogClassroom::p2all_msg:src_uid=" << src_uid << ":con_len=" << con_len;
    emit signal_p2all_msg(src_uid, copyOf(con, con_len));
}

// Answers the question slot_ss_start_class asks. The slot ignores a code other than 0, takes the
// class back if uid is this member and his class is not yet running here, and otherwise shows the
// other member's class.
void DialogClassroom::get_classing_user_ack(int code, unsigned uid)
{
    qDebug() << "DialogClassroom::get_classing_user_ack:code=" << code << ":uid=" << uid;
    emit signal_get_classing_user_ack(code, int(uid));
}

void DialogClassroom::p2p_msg_ack(unsigned, const char *, unsigned) {}

void DialogClassroom::p2all_msg_ack(unsigned src_uid, const char *con, unsigned con_len)
{
    qDebug() << "DialogClassroom::p2all_msg_ack:src_uid=" << src_uid << ":con_len=" << con_len;
    emit signal_p2all_msg_ack(src_uid, copyOf(con, con_len));
}

void DialogClassroom::video_stall(unsigned, int) {}

void DialogClassroom::ss_set_scene(int scene)
{
    qDebug() << "DialogClassroom::ss_set_scene:scene=" << scene;
    emit signal_ss_set_scene(scene);
}

void DialogClassroom::set_scene_ack(int code)
{
    qDebug() << "DialogClassroom::set_scene_ack:code=" << code;
    emit signal_set_scene_ack(code);
}

// Answers the get_scene request of slot_ss_start_class.
void DialogClassroom::get_scene_ack(int scene)
{
    qDebug() << "DialogClassroom::get_scene_ack:scene=" << scene;
    emit signal_get_scene_ack(scene);
}

void DialogClassroom::ss_set_video_mode(int mode, int cnt, user_media_t *list)
{
    qDebug() << "DialogClassroom::ss_set_video_mode:mode=" << mode << ":cnt=" << cnt;
    emit signal_ss_set_video_mode(mode, cnt, copyList(list, cnt));
}

// No signal is emitted here. When the server refuses the mode, its current one is asked for, and
// the answer arrives through get_video_mode_ack.
void DialogClassroom::set_video_mode_ack(int code)
{
    qDebug() << "DialogClassroom::set_video_mode_ack:code=" << code;
    Rtlink *link = m_pRtlink;
    if (code != 0 && link)
        link->get_video_mode();
}

void DialogClassroom::get_video_mode_ack(int mode, int cnt, user_media_t *list)
{
    qDebug() << "DialogClassroom::get_video_mode_ack:mode=" << mode << ":cnt=" << cnt;
    emit signal_get_video_mode_ack(mode, cnt, copyList(list, cnt));
}

void DialogClassroom::net_level(int) {}

void DialogClassroom::sendStartCard(int enteringUserId)
{
    // Only the member with this id answers an entry; if each window did, the newcomer would get
    // one card from every member present.
    if (g_nUserId != m_JoinInfo.tiId)
        return;
    // The same fields as sendClassCard writes for a start, numbers as strings, so a change to the
    // card's format belongs in both places.
    const QJsonObject content{{"roomId", QString::number(m_JoinInfo.ciId)},
                              {"courseName", m_JoinInfo.ciName},
                              {"lessonId", QString::number(m_JoinInfo.cpiId)},
                              {"sendPhone", g_strPhone},
                              {"classroomType", m_JoinInfo.Temporary ? "2" : "1"},
                              {"duration", "15"},
                              {"option", "start"}};
    // A temporary classroom with CourseCalss set counts as a course room: its card goes to room
    // ciId, with -1 for the partner, and to the entering member alone. Without CourseCalss it goes
    // through FriendRoomId with partnerId, and the receiver is "888" instead of the entering
    // member.
    const bool isFriendClassroom = m_JoinInfo.Temporary && !m_JoinInfo.CourseCalss;
    const int room = isFriendClassroom ? int(FriendRoomId) : m_JoinInfo.ciId;
    const QJsonObject message = ChatClient::makeCourseMessage(
        room, isFriendClassroom ? m_JoinInfo.partnerId : -1, 110, QString::fromUtf8(RoomMessage::write(content)),
        g_nUserId, g_strHeadImg, g_strNickName);
    ChatClient::instance()->sendMessage(unsigned(room), message,
                                        isFriendClassroom ? QStringLiteral("888") : QString::number(enteringUserId));
}

void DialogClassroom::slot_connect2mcu_state(int state)
{
    qDebug() << "DialogClassroom::slot_connect2mcu_state:1:state=" << state;
    // State 1 is the only one treated as connected, and the window then announces its own media.
    // Any other state ends the visit in the same way as a lost connection.
    if (state == 1) {
        slot_sendMcuMsg(RoomMessage::fromUser(RoomMediaAnnouncement, g_nUserId,
                                              {{"mediaType", QString::number(m_MediaType)}}));
        return;
    }
    qDebug() << "DialogClassroom::slot_connect2mcu_state:2";
    slot_disconnect_from_mcu();
}

void DialogClassroom::slot_disconnect_from_mcu()
{
    // Without this check, a disconnect that follows the user's own leaving would show the network
    // notice and reject the classroom a second time.
    if (m_IsLeft)
        return;  // the window left the room itself
    ReplyNotice::showShared(QStringLiteral("网络差，请检查网络后再进入教室！"));
    slot_rejectClassroom();
}

void DialogClassroom::slot_user_enter_room(int user_id, int media_type)
{
    qDebug() << "DialogClassroom::slot_user_enter_room:user_id=" << user_id << ",media_type=" << media_type;
    // Zero is no member, and an unsigned id too large for int has turned negative by now, so both
    // are dropped here.
    if (user_id < 1)
        return;
    // The server lists the media a member has; the own devices this window knows
    // better, and a class start opens the own camera only when the row has one.
    const int bits = user_id == g_nUserId ? m_MediaType : media_type;
    m_pUserList->user_enter_room(user_id, unsigned(bits));
    m_PeakOnline = m_pUserList->countMembers();
}

// The media are closed before the member is taken off the list, because the row still has to tell
// whether the microphone is on; row is not read again after user_leave_room. Sorting, hand-ups and
// the strip follow last, so that they work from the list without him.
void DialogClassroom::slot_user_leave_room(int uid)
{
    qDebug() << "DialogClassroom::slot_user_leave_room:1:uid=" << uid;
    const WidgetUser *row = m_pUserList->findUserWidget(uid);
    // A member without a row has nothing to close, so a repeated or unknown leave ends here.
    if (!row) {
        qDebug() << "DialogClassroom::slot_user_leave_room:2";
        return;
    }
    // Each medium is tested where its state is kept: the cameras (8 and 1) by their key in
    // m_MediaKeys, type 4 by its widget, and the microphone (2) by the row. Only those found open
    // are closed.
    for (int type : {8, 1}) {
        if (m_MediaKeys.contains(mediaKey(uid, type)))
            slot_close_media(uid, type);
    }
    if (GetWidgetMedia(uid, 4))
        slot_close_media(uid, 4);
    if (row->m_MicrophoneState == 1)
        slot_close_media(uid, 2);
    m_pUserList->user_leave_room(uid);
    m_pUserList->WidgetUserSort();
    m_pUserList->FollowClasstypeChange();
    m_pUserList->slot_HandChange();
    ChangeTopMedia();
    SetWidgetMediaAllDisplay();
    m_PeakOnline = m_pUserList->countMembers();
}
