// Members' streams: which tile shows which stream, the frames into the tiles, and the
// requests that open and close cameras and microphones.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/LoginState.h"
#include "core/ReplyNotice.h"

#include <QDebug>
#include <QImage>
#include <QMutexLocker>
#include <QPixmap>

namespace {

constexpr int kMaxOpenMicrophones = 4;

bool isVideo(int mediaType)
{
    return mediaType == 1 || mediaType == 4 || mediaType == 8;
}

} // namespace

QString DialogClassroom::mediaKey(int userId, int mediaType)
{
    return MediaStrip::key(userId, mediaType);
}

void DialogClassroom::SetLabelHandupStatusText(const QString &st)
{
    qDebug() << "DialogClassroom::SetLabelHandupStatusText:st=" << st;
    ui->LabelHandupStatus->setText(st);
}

WidgetMedia *DialogClassroom::GetWidgetMedia(int userId, int mediaType) const
{
    for (WidgetMedia *window : m_TopMedia + m_TeachingWindows) {
        if (window->m_UserId == userId && window->m_MediaType == mediaType)
            return window;
    }
    return nullptr;
}

void DialogClassroom::StartWMVideoStream(WidgetMedia *tile, int userId, int mediaType)
{
    qDebug() << "DialogClassroom::StartWMVideoStream:1:UserId=" << userId << ",VideoType=" << mediaType;
    if (!tile || !tile->isVacant())
        return;
    user_media_t stream{unsigned(userId), unsigned(mediaType)};
    Rtlink *link = m_pRtlink;
    // The library refuses the own streams: their frames come from the local capture.
    if (link && link->get_video(&stream) != 0)
        qDebug() << "DialogClassroom::StartWMVideoStream:获取视频流失败:umt.user_id=" << userId
                 << ":umt.media_type=" << mediaType;
    tile->m_UserId = userId;
    tile->m_MediaType = mediaType;
    const WidgetUser *row = m_pUserList->findUserWidget(userId);
    tile->setName(row ? row->m_NickName : QString());
}

void DialogClassroom::StopVideoStream(int userId, int mediaType)
{
    qDebug() << "DialogClassroom::StopVideoStream:UserId=" << userId << ":VideoType=" << mediaType;
    user_media_t stream{unsigned(userId), unsigned(mediaType)};
    if (Rtlink *link = m_pRtlink)
        link->stop_video(&stream);
    if (WidgetMedia *window = GetWidgetMedia(userId, mediaType))
        window->vacate();
}

// The strip tiles of the user's cameras, type 1 first; teaching windows are left alone.
void DialogClassroom::forStripTilesOf(int userId, const std::function<void(WidgetMedia *)> &apply) const
{
    for (int type : {1, 8}) {
        WidgetMedia *tile = GetWidgetMedia(userId, type);
        if (tile && tile->m_IsTopMedia)
            apply(tile);
    }
}

void DialogClassroom::SetWMAuthorizeChecked(int UserId, bool bl)
{
    qDebug() << "DialogClassroom::SetWMAuthorizeChecked:UserId=" << UserId << ":bl=" << bl;
    forStripTilesOf(UserId, [bl](WidgetMedia *tile) { tile->setAuthorizeChecked(bl); });
}

void DialogClassroom::SetWMVideoChecked(int UserId, bool bl)
{
    qDebug() << "DialogClassroom::SetWMVideoChecked:UserId=" << UserId << ":bl=" << bl;
    forStripTilesOf(UserId, [bl](WidgetMedia *tile) { tile->setVideoChecked(bl); });
}

void DialogClassroom::SetWMAudioChecked(int UserId, int state)
{
    qDebug() << "DialogClassroom::SetWMAudioChecked:UserId=" << UserId << ":it=" << state;
    forStripTilesOf(UserId, [state](WidgetMedia *tile) { tile->setAudioState(state); });
}

// The teacher's cameras first, then the own, then everyone else's in the order announced,
// each second camera right behind the same member's first.
void DialogClassroom::insertMediaKey(int userId, int mediaType)
{
    const QString key = mediaKey(userId, mediaType);
    if (m_MediaKeys.contains(key))
        return;
    const int teacher = g_nClassingUserId;
    const auto after = [this](int user, int type) { return m_MediaKeys.indexOf(mediaKey(user, type)) + 1; };
    const auto firstOf = [&](std::initializer_list<std::pair<int, int>> places, int otherwise) {
        for (const auto &place : places) {
            const int index = after(place.first, place.second);
            if (index > 0)
                return index;
        }
        return otherwise;
    };
    int position = m_MediaKeys.size();
    if (userId == teacher)
        position = mediaType == 1 ? 0 : firstOf({{teacher, 1}}, 0);
    else if (userId == g_nUserId)
        position = mediaType == 1 ? firstOf({{teacher, 8}, {teacher, 1}}, 0)
                                  : firstOf({{userId, 1}, {teacher, 8}, {teacher, 1}}, 0);
    else if (mediaType == 8)
        position = firstOf({{userId, 1}}, m_MediaKeys.size());
    m_MediaKeys.insert(position, key);
}

void DialogClassroom::slot_new_media_coming(int user_id, int media_type)
{
    qDebug() << "DialogClassroom::slot_new_media_coming:1:user_id=" << user_id << ",media_type=" << media_type;
    if (user_id <= 0)
        return;
    if (GetWidgetMedia(user_id, media_type)) {
        qDebug() << "DialogClassroom::slot_new_media_coming:2";
        return;
    }
    WidgetUser *row = m_pUserList->findUserWidget(user_id);
    if (!row) {
        qDebug() << "DialogClassroom::slot_new_media_coming:3";
        if (!m_PendingMediaKeys.contains(mediaKey(user_id, media_type)))
            m_PendingMediaKeys.append(mediaKey(user_id, media_type));
        return;
    }
    switch (media_type) {
    case 1:
    case 8:
        row->setCameraState(1);
        insertMediaKey(user_id, media_type);
        ChangeTopMedia();
        break;
    case 2:
        row->setMicrophoneState(1);
        break;
    default:
        return;  // screen shares come with the teaching windows
    }
    SetWidgetMediaAllDisplay();
}

void DialogClassroom::slot_close_media(int user_id, int media_type)
{
    qDebug() << "DialogClassroom::slot_close_media:user_id=" << user_id << ",media_type=" << media_type;
    if (user_id <= 0)
        return;
    m_MediaKeys.removeOne(mediaKey(user_id, media_type));
    WidgetUser *row = m_pUserList->findUserWidget(user_id);
    if (media_type == 1 || media_type == 8) {
        const bool hasCamera = m_MediaKeys.contains(mediaKey(user_id, 1)) || m_MediaKeys.contains(mediaKey(user_id, 8));
        if (row && !hasCamera && row->m_CameraState != 2)
            row->setCameraState(0);
        StopVideoStream(user_id, media_type);
        ChangeTopMedia();
    } else if (media_type == 2) {
        if (row && row->m_MicrophoneState != 2)
            row->setMicrophoneState(0);
    }
    SetWidgetMediaAllDisplay();
}

void DialogClassroom::slot_video_data()
{
    QMutexLocker locker(&m_VideoFrameMutex);
    if (m_VideoFrames.isEmpty())
        return;
    const VideoFrame frame = m_VideoFrames.dequeue();
    WidgetMedia *window = isVideo(frame.media_type) ? GetWidgetMedia(int(frame.user_id), frame.media_type) : nullptr;
    if (window && frame.data && frame.width > 0 && frame.height > 0) {
        const QImage picture(frame.data, frame.width, frame.height, frame.width * 3, QImage::Format_RGB888);
        const QPixmap pixmap = QPixmap::fromImage(picture);
        if (!pixmap.isNull())
            window->setVideoFrame(pixmap);
    }
    handBackFrame(frame.data);
}

// The rules every camera or microphone request passes, logged by number as they refuse.
bool DialogClassroom::mayChangeMedia(const char *path, int UserId, int mediaType, bool IsSelf, bool isOpen)
{
    const WidgetUser *row = m_pUserList->findUserWidget(UserId);
    const auto refuse = [&](int step) {
        qDebug() << path << ":" << step;
        if (step > 2)
            putBackMediaState(UserId, mediaType, isOpen);
        return false;
    };
    if (!row)
        return refuse(2);
    if (!row->m_IsOnline)
        return refuse(3);
    if (g_nClassingUserId == -1)
        return refuse(4);
    const bool isVideoRequest = mediaType != 2;
    if (!(isVideoRequest && IsSelf)) {
        const int own = ownIdentity();
        if (own != 3 && own != 4)
            return refuse(5);
        if (UserId == g_nClassingUserId && UserId != g_nUserId)
            return refuse(6);
        if (isVideoRequest && row->m_TerminalType != 1 && m_Scene != 1)
            return refuse(7);
    }
    if (isVideoRequest && isOpen && mediaType == 8 && m_Scene != 3)
        return refuse(8);
    if (!isVideoRequest && isOpen && m_pUserList->countOpenMics() >= kMaxOpenMicrophones) {
        putBackMediaState(UserId, mediaType, isOpen);
        ReplyNotice::showShared(QStringLiteral("教室最多只能有4路音频！"));
        return false;
    }
    return true;
}

void DialogClassroom::putBackMediaState(int UserId, int mediaType, bool isOpen)
{
    WidgetUser *row = m_pUserList->findUserWidget(UserId);
    if (!row)
        return;
    const int state = isOpen ? 0 : 1;
    if (mediaType == 2 && row->m_MicrophoneState != 2)
        row->setMicrophoneState(state);
    else if (mediaType != 2 && row->m_CameraState != 2)
        row->setCameraState(state);
}

// Asks the library to open or close a member's stream once the rules allow it; an
// accepted request changes nothing yet, the stream's announcement does.
void DialogClassroom::requestMedia(const char *path, int UserId, int mediaType, bool IsSelf, bool isOpen,
                                   const char *failure)
{
    user_media_t stream{unsigned(UserId), unsigned(mediaType)};
    Rtlink *link = m_pRtlink;
    if (!mayChangeMedia(path, UserId, mediaType, IsSelf, isOpen) || !link)
        return;
    if ((isOpen ? link->open_media(&stream) : link->close_media(&stream)) != 0)
        qDebug() << path << ":" << failure;
}

void DialogClassroom::slot_VideoOpen(int UserId, int VideoType, bool IsSelf)
{
    qDebug() << "DialogClassroom::slot_VideoOpen:1:UserId=" << UserId << ":VideoType=" << VideoType << ":IsSelf=" << IsSelf;
    requestMedia("DialogClassroom::slot_VideoOpen", UserId, VideoType, IsSelf, true, "打开视频失败");
}

void DialogClassroom::slot_VideoClose(int UserId, int VideoType, bool IsSelf)
{
    qDebug() << "DialogClassroom::slot_VideoClose:1:UserId=" << UserId << ":VideoType=" << VideoType << ":IsSelf=" << IsSelf;
    requestMedia("DialogClassroom::slot_VideoClose", UserId, VideoType, IsSelf, false, "关闭视频失败");
}

void DialogClassroom::slot_AudioInOpen(int UserId)
{
    qDebug() << "DialogClassroom::slot_AudioInOpen:1:UserId=" << UserId;
    requestMedia("DialogClassroom::slot_AudioInOpen", UserId, 2, false, true, "打开音频失败");
}

void DialogClassroom::slot_AudioInClose(int UserId)
{
    qDebug() << "DialogClassroom::slot_AudioInClose:1:UserId=" << UserId;
    requestMedia("DialogClassroom::slot_AudioInClose", UserId, 2, false, false, "关闭音频失败");
}
