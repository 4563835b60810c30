// Members' streams: which tile shows which stream, the streams the room publishes and
// ends, and the frames into the tiles.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "classroom/MemberMediaRules.h"
#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/LoginState.h"

#include <QDebug>
#include <QImage>
#include <QMutexLocker>
#include <QPixmap>

namespace {

// Types 1 and 8 are cameras and 4 is a screen share. Type 2, the microphone, has no picture, so
// slot_video_data looks up no window for it.
bool isVideo(int mediaType)
{
    return mediaType == 1 || mediaType == 4 || mediaType == 8;
}

} // namespace

// Built by MediaStrip, so keys in m_MediaKeys and m_TeachingKeys compare directly with those the
// strip works with.
QString DialogClassroom::mediaKey(int userId, int mediaType)
{
    return MediaStrip::key(userId, mediaType);
}

void DialogClassroom::SetLabelHandupStatusText(const QString &st)
{
    qDebug() << "DialogClassroom::SetLabelHandupStatusText:st=" << st;
    ui->LabelHandupStatus->setText(st);
}

// Strip tiles are searched before teaching windows, so a stream held by both is found in the
// strip. Null when no window has both ids.
WidgetMedia *DialogClassroom::GetWidgetMedia(int userId, int mediaType) const
{
    for (WidgetMedia *window : m_TopMedia + m_TeachingWindows) {
        if (window->m_UserId == userId && window->m_MediaType == mediaType)
            return window;
    }
    return nullptr;
}

// Fills a vacant tile only. An occupied one keeps its stream, so a caller that replaces a stream
// must vacate the tile first.
void DialogClassroom::StartWMVideoStream(WidgetMedia *tile, int userId, int mediaType)
{
    qDebug() << "DialogClassroom::StartWMVideoStream:1:UserId=" << userId << ",VideoType=" << mediaType;
    if (!tile) {
        qDebug() << "DialogClassroom::StartWMVideoStream:2";
        return;
    }
    if (!tile->isVacant()) {
        qDebug() << "DialogClassroom::StartWMVideoStream:3";
        return;
    }
    user_media_t stream{unsigned(userId), unsigned(mediaType)};
    Rtlink *link = m_pRtlink;
    // Anything but 0 from get_video counts as a failure and goes to retryVideoStream. Without a
    // link nothing is requested, yet the tile still takes the ids.
    if (link && link->get_video(&stream) != 0) {
        qDebug() << "DialogClassroom::StartWMVideoStream:获取视频流失败:umt.user_id=" << userId
                 << ":umt.media_type=" << mediaType;
        retryVideoStream(userId, mediaType);
    }
    // The tile shows the stream whatever the library said: its frames find it by the ids.
    giveStream(tile, userId, mediaType);
}

void DialogClassroom::StopVideoStream(int userId, int mediaType)
{
    qDebug() << "DialogClassroom::StopVideoStream:UserId=" << userId << ":VideoType=" << mediaType;
    user_media_t stream{unsigned(userId), unsigned(mediaType)};
    if (Rtlink *link = m_pRtlink)
        link->stop_video(&stream);
    // The window is looked up by the ids, so it is emptied whether it is in the strip or on the
    // teaching page. A stream without a window is just stopped.
    if (WidgetMedia *window = GetWidgetMedia(userId, mediaType))
        window->vacate();
}

// The strip tiles of the user's cameras, type 1 first; teaching windows are left alone.
void DialogClassroom::forStripTilesOf(int userId, const std::function<void(WidgetMedia *)> &apply) const
{
    for (int type : {1, 8}) {
        // GetWidgetMedia also returns teaching windows, hence the m_IsTopMedia test.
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

// The teacher's cameras first, then the own, then everyone else's in the order announced.
void DialogClassroom::insertMediaKey(int userId, int mediaType)
{
    // A negative position means the key is not inserted.
    const int position = MemberMediaRules::insertPosition(m_MediaKeys, userId, mediaType, g_nClassingUserId, g_nUserId);
    if (position >= 0)
        m_MediaKeys.insert(position, mediaKey(userId, mediaType));
}

void DialogClassroom::refreshMediaArea()
{
    // The tiles get their streams first, because the display step shows, hides and counts tiles by
    // the ids they hold.
    ChangeTopMedia();
    SetWidgetMediaAllDisplay();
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
        // Without a row there is no state to set, so the key waits here, once however often the
        // stream is announced.
        if (!m_PendingMediaKeys.contains(mediaKey(user_id, media_type)))
            m_PendingMediaKeys.append(mediaKey(user_id, media_type));
        return;
    }
    switch (media_type) {
    case 1:
    case 8:
        // The row is set before SetWidgetMediaAllDisplay runs, since that copies the row's states
        // onto the tiles.
        row->setCameraState(1);
        insertMediaKey(user_id, media_type);
        ChangeTopMedia();
        break;
    case 2:
        row->setMicrophoneState(1);
        break;
    case 4:
        showScreenShare(user_id);
        break;
    default:
        return;
    }
    SetWidgetMediaAllDisplay();
}

// A screen share takes the teaching page alone. The runner shares it himself, so his
// own window opens nothing.
void DialogClassroom::showScreenShare(int userId)
{
    // StartWMVideoStream refuses an occupied window, so the teaching streams end before the share
    // is opened.
    stopTeachingStreams();
    // Window 0 is left out because the share goes there. With the others hidden,
    // SetMediaBottomDisplay has at most one window to lay out.
    for (int i = m_TeachingWindows.size() - 1; i >= 1; --i)
        m_TeachingWindows.at(i)->hide();
    if (g_nUserId != g_nClassingUserId)
        StartWMVideoStream(m_TeachingWindows.first(), userId, 4);
    SetMediaBottomDisplay();
    ChangeTopMedia();
}

void DialogClassroom::slot_close_media(int user_id, int media_type)
{
    qDebug() << "DialogClassroom::slot_close_media:user_id=" << user_id << ",media_type=" << media_type;
    if (user_id <= 0)
        return;
    // The key goes first: closeCamera searches m_MediaKeys for a remaining camera, and the strip
    // is rebuilt from the same list.
    m_MediaKeys.removeOne(mediaKey(user_id, media_type));
    WidgetUser *row = m_pUserList->findUserWidget(user_id);
    switch (media_type) {
    case 1:
    case 8:
        closeCamera(user_id, media_type, row);
        break;
    case 2:
        // A row in state 2 keeps it; other states fall to 0 when the stream ends.
        if (row && row->m_MicrophoneState != 2)
            row->setMicrophoneState(0);
        SetWidgetMediaAllDisplay();
        break;
    case 4:
        closeScreenShare(user_id);
        break;
    default:
        break;
    }
}

// The row shows the camera on while either of the member's cameras is published. A
// stream of the teaching layout leaves the layout; the runner lays the windows out
// again, and everybody else follows the runner's next layout.
void DialogClassroom::closeCamera(int userId, int mediaType, WidgetUser *row)
{
    // The closed key has left m_MediaKeys by now. If user 7 published types 1 and 8 and closes 8,
    // the key for type 1 is still found and the row stays on.
    const bool hasCamera = m_MediaKeys.contains(mediaKey(userId, 1)) || m_MediaKeys.contains(mediaKey(userId, 8));
    if (row && !hasCamera && row->m_CameraState != 2)
        row->setCameraState(0);
    const QString key = mediaKey(userId, mediaType);
    if (!m_TeachingKeys.contains(key) || m_Scene != 2) {
        StopVideoStream(userId, mediaType);
        refreshMediaArea();
        return;
    }
    m_TeachingKeys.removeOne(key);
    if (g_nUserId != g_nClassingUserId)
        return;
    const QWidget *page = ui->SWidgetBoard->currentWidget();
    // RecoveryVideoBottom would switch the board to the teaching page in scenes other than 1, so
    // while a player page is up the stream is just stopped.
    if (page == ui->SWBPageVideoPlayer || page == ui->SWBPageAudioPlayer) {
        StopVideoStream(userId, mediaType);
        refreshMediaArea();
        return;
    }
    // The closed key is no longer in m_TeachingKeys, so the layout is rebuilt without it before
    // the strip is refreshed and the result sent.
    RecoveryVideoBottom();
    refreshMediaArea();
    SendVideoModeChange();
}

// The runner's own share ended (desktop or shared media): his teaching layout comes back.
void DialogClassroom::closeScreenShare(int userId)
{
    if (g_nUserId == g_nClassingUserId) {
        RecoveryVideoBottom();
        refreshMediaArea();
        SendVideoModeChange();
        return;
    }
    StopVideoStream(userId, 4);
    refreshMediaArea();
}

void DialogClassroom::slot_video_data()
{
    // Held until the method returns, so the picture is converted and the buffer handed back under
    // the lock too.
    QMutexLocker locker(&m_VideoFrameMutex);
    if (m_VideoFrames.isEmpty())
        return;
    // One call takes one frame, so each queued frame needs a call of its own.
    const VideoFrame frame = m_VideoFrames.dequeue();
    WidgetMedia *window = isVideo(frame.media_type) ? GetWidgetMedia(int(frame.user_id), frame.media_type) : nullptr;
    if (window && frame.data && frame.width > 0 && frame.height > 0) {
        // The rows are packed at 3 bytes a pixel, so the stride is passed explicitly: without it
        // QImage expects rows padded to 4 bytes, 1928 instead of 1926 for a width of 642.
        const QImage picture(frame.data, frame.width, frame.height, frame.width * 3, QImage::Format_RGB888);
        // QImage only wraps frame.data, while the pixmap holds its own copy, so the buffer can go
        // back while the window still shows the picture.
        const QPixmap pixmap = QPixmap::fromImage(picture);
        if (!pixmap.isNull())
            window->setVideoFrame(pixmap);
    }
    // Reached for frames without a window or with an unusable size as well, so a dequeued buffer
    // is handed back in every case.
    handBackFrame(frame.data);
}
