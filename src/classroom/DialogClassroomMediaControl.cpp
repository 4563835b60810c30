// Members' cameras and microphones: the requests from the member rows and the strip
// tiles with their rules, streams the library would not start yet, and the own hand-up.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "classroom/MemberMediaRules.h"
#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/LoginState.h"
#include "core/ReplyNotice.h"
#include "core/RoomMessage.h"
#include "core/RoomMessageType.h"

#include <QDebug>

namespace {

constexpr int kMicrophone = 2;
// A refused stream is asked for again this many times at most, one queued attempt after
// the other, so a stream the library keeps refusing cannot keep the window busy.
constexpr int kMaxVideoStreamAttempts = 5;
// The hand-up button rests this long after a hand-up, as long as the raised hand shows.
int handUpButtonOffMs = 10000;

void logStep(const char *path, int step)
{
    qDebug().noquote() << QStringLiteral("%1:%2").arg(QLatin1String(path)).arg(step);
}

} // namespace

void DialogClassroom::setHandUpMs(int ms)
{
    handUpButtonOffMs = ms;
}

void DialogClassroom::connectMediaControl()
{
    connect(ui->PButtonHandUp, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonHandUp_clicked);
    connect(this, &DialogClassroom::signal_GetVideoStreamAgain, this, &DialogClassroom::slot_GetVideoStreamAgain,
            Qt::QueuedConnection);
}

bool DialogClassroom::isOwnStaff() const
{
    return MemberMediaRules::isStaff(ownIdentity());
}

// The rules every camera or microphone request passes, logged by number as they refuse;
// a refusal puts the clicked controls back.
bool DialogClassroom::mayChangeMedia(const char *path, int UserId, int mediaType, bool IsSelf, bool isOpen)
{
    const WidgetUser *row = m_pUserList->findUserWidget(UserId);
    MemberMediaRules::Room room;
    room.hasRow = row != nullptr;
    room.isOnline = row && row->m_IsOnline;
    room.terminalType = row ? row->m_TerminalType : -1;
    room.ownUserId = g_nUserId;
    room.ownIdentity = ownIdentity();
    room.classingUserId = g_nClassingUserId;
    room.scene = m_Scene;
    room.openMicrophones = m_pUserList->countOpenMics();
    MemberMediaRules::Request request;
    request.userId = UserId;
    request.mediaType = mediaType;
    request.isOpen = isOpen;
    request.isSelf = IsSelf;
    const MemberMediaRules::Verdict verdict = MemberMediaRules::check(request, room);
    if (verdict == MemberMediaRules::Allowed)
        return true;
    if (verdict != MemberMediaRules::TooManyMicrophones)
        logStep(path, verdict);
    if (verdict != MemberMediaRules::NoRow)
        putBackMediaState(UserId, mediaType, isOpen);
    if (verdict == MemberMediaRules::TooManyMicrophones)
        ReplyNotice::showShared(QStringLiteral("教室最多只能有4路音频！"));
    return false;
}

// The row and the strip tiles show again what they showed before the click; a broken
// device keeps its look.
void DialogClassroom::putBackMediaState(int UserId, int mediaType, bool isOpen)
{
    WidgetUser *row = m_pUserList->findUserWidget(UserId);
    if (!row)
        return;
    const int state = isOpen ? 0 : 1;
    if (mediaType == kMicrophone && row->m_MicrophoneState != 2) {
        row->setMicrophoneState(state);
        SetWMAudioChecked(UserId, state);
    } else if (mediaType != kMicrophone && row->m_CameraState != 2) {
        row->setCameraState(state);
        SetWMVideoChecked(UserId, state == 1);
    }
}

// Asks the library to open or close a member's stream once the rules allow it; an
// accepted request changes nothing yet, the stream's announcement does.
void DialogClassroom::requestMedia(const char *path, int UserId, int mediaType, bool IsSelf, bool isOpen,
                                   const char *failure)
{
    if (!mayChangeMedia(path, UserId, mediaType, IsSelf, isOpen))
        return;
    Rtlink *link = m_pRtlink;
    user_media_t stream{unsigned(UserId), unsigned(mediaType)};
    if (!link || (isOpen ? link->open_media(&stream) : link->close_media(&stream)) != 0)
        qDebug().noquote() << QStringLiteral("%1:%2").arg(QLatin1String(path), QString::fromUtf8(failure));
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
    requestMedia("DialogClassroom::slot_AudioInOpen", UserId, kMicrophone, false, true, "打开音频失败");
}

void DialogClassroom::slot_AudioInClose(int UserId)
{
    qDebug() << "DialogClassroom::slot_AudioInClose:1:UserId=" << UserId;
    requestMedia("DialogClassroom::slot_AudioInClose", UserId, kMicrophone, false, false, "关闭音频失败");
}

// Both cameras of the member at once, the first before the second.
void DialogClassroom::slot_PButtonMTSVOC_clicked(int UserId, bool bl)
{
    qDebug() << "DialogClassroom::slot_PButtonMTSVOC_clicked:UserId=" << UserId << ",bl=" << bl;
    if (UserId <= 0)
        return;
    if (!isOwnStaff()) {
        qDebug() << "DialogClassroom::slot_PButtonMTSVOC_clicked:2";
        return;
    }
    for (int type : {1, 8}) {
        if (bl)
            slot_VideoOpen(UserId, type, false);
        else
            slot_VideoClose(UserId, type, false);
    }
}

void DialogClassroom::slot_PButtonMTSAOC_clicked(int UserId, bool bl)
{
    qDebug() << "DialogClassroom::slot_PButtonMTSAOC_clicked:UserId=" << UserId << ",bl=" << bl;
    if (bl)
        slot_AudioInOpen(UserId);
    else
        slot_AudioInClose(UserId);
}

void DialogClassroom::slot_PButtonMTSSQOC_clicked(int userId, bool bl)
{
    qDebug() << "DialogClassroom::slot_PButtonMTSSQOC_clicked:userId=" << userId << ",bl=" << bl;
    if (userId <= 0)
        return;
    if (!isOwnStaff()) {
        qDebug() << "DialogClassroom::slot_PButtonMTSSQOC_clicked:2";
        return;
    }
    slot_AuthorizeOperate(userId, bl);
}

void DialogClassroom::slot_PButtonMTSTrophy_clicked(int UserId)
{
    qDebug() << "DialogClassroom::slot_PButtonMTSTrophy_clicked:UserId=" << UserId;
    if (UserId <= 0)
        return;
    if (!isOwnStaff()) {
        qDebug() << "DialogClassroom::slot_PButtonMTSTrophy_clicked:2";
        return;
    }
    WidgetUser *row = m_pUserList->findUserWidget(UserId);
    if (!row) {
        qDebug() << "DialogClassroom::slot_PButtonMTSTrophy_clicked:3";
        return;
    }
    slot_wu_Reward(row);
}

// The library never starts the own streams (their frames come from the local capture),
// so only other members' streams are asked for again; one round of attempts per stream.
void DialogClassroom::retryVideoStream(int userId, int mediaType)
{
    const QString key = mediaKey(userId, mediaType);
    if (userId == g_nUserId || m_VideoStreamRetries.contains(key))
        return;
    m_VideoStreamRetries.insert(key, 0);
    emit signal_GetVideoStreamAgain(user_media_t{unsigned(userId), unsigned(mediaType)});
}

void DialogClassroom::slot_GetVideoStreamAgain(user_media_t umt)
{
    qDebug() << "DialogClassroom::slot_GetVideoStreamAgain:umt.user_id=" << umt.user_id
             << ",umt.media_type=" << umt.media_type;
    const QString key = mediaKey(int(umt.user_id), int(umt.media_type));
    Rtlink *link = m_pRtlink;
    if (!link || !GetWidgetMedia(int(umt.user_id), int(umt.media_type)) || link->get_video(&umt) == 0) {
        m_VideoStreamRetries.remove(key);
        return;
    }
    qDebug() << "DialogClassroom::slot_GetVideoStreamAgain:获取视频流失败";
    if (++m_VideoStreamRetries[key] >= kMaxVideoStreamAttempts) {
        m_VideoStreamRetries.remove(key);
        return;
    }
    emit signal_GetVideoStreamAgain(umt);
}

// The room hears the hand-up; the own row and tiles show it, and the button rests while
// the hand shows.
void DialogClassroom::slot_PButtonHandUp_clicked(bool bl)
{
    qDebug() << "DialogClassroom::slot_PButtonHandUp_clicked:1:bl=" << bl;
    if (g_nUserId == g_nClassingUserId) {
        qDebug() << "DialogClassroom::slot_PButtonHandUp_clicked:2";
        ui->PButtonHandUp->setChecked(!bl);
        return;
    }
    if (!bl)
        return;
    slot_sendMcuMsg(RoomMessage::fromUser(RoomHandUp, g_nUserId));
    if (WidgetUser *own = m_pUserList->findUserWidget(g_nUserId))
        own->showHandUp();
    forStripTilesOf(g_nUserId, [](WidgetMedia *tile) { tile->showHandUp(); });
    m_pUserList->slot_HandChange();
    ui->PButtonHandUp->setEnabled(false);
    QTimer::singleShot(handUpButtonOffMs, this, &DialogClassroom::slot_PButtonHandUp_Down);
}

void DialogClassroom::slot_PButtonHandUp_Down()
{
    qDebug() << "DialogClassroom::slot_PButtonHandUp_Down";
    ui->PButtonHandUp->setChecked(false);
    ui->PButtonHandUp->setEnabled(true);
}
