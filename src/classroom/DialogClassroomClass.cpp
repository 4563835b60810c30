// Class start and stop with the platform and the media server, the heartbeat, the
// class clock.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "blackboard/BoardMessage.h"
#include "blackboard/WidgetBlackboard.h"
#include "classroom/ClassClockText.h"
#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogTeacherAnswer.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/Clock.h"
#include "core/CourseJoinType.h"
#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/PlatformApi.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/RoomMessage.h"
#include "core/RoomMessageType.h"

#include <QDebug>
#include <QDir>

namespace {

constexpr int kTemporaryClassSeconds = 900;   // a temporary classroom closes after 15 minutes
constexpr int kHeartbeatsPerMonitoring = 24;  // one monitoring picture every two minutes
constexpr int kTopMediaTiles = 7;
constexpr int kTopMediaMinWidth = 150;
constexpr int kTopMediaHeight = 150;
constexpr int kTopMediaMargin = 260;


} // namespace

bool DialogClassroom::isOwnClassRunning() const
{
    return g_nClassingUserId != -1 && g_nClassingUserId == g_nUserId;
}

int DialogClassroom::ownIdentity() const
{
    const WidgetUser *own = m_pUserList->findUserWidget(g_nUserId);
    return own ? own->m_Identity : 2;
}

int DialogClassroom::startScene() const
{
    return (m_Scene == 2 || m_Scene == 3) ? m_Scene : 1;
}

void DialogClassroom::showStartControls(bool isShown)
{
    for (QWidget *control : std::initializer_list<QWidget *>{ui->PButtonStartClass, ui->RButtonCoach,
                             ui->RButtonTeaching,
                             ui->RButtonHighQuality})
        control->setVisible(isShown);
    ui->LabelClassMode->setVisible(!isShown);
}

// The start button's check and tooltip: checked while this member's class runs.
void DialogClassroom::setStartButton(bool isChecked)
{
    ui->PButtonStartClass->setChecked(isChecked);
    ui->PButtonStartClass->setToolTip(isChecked ? QStringLiteral("停课") : QStringLiteral("开课"));
}

void DialogClassroom::slot_PButtonStartClass_clicked(bool bl)
{
    StartStopClass(bl, true);
}

void DialogClassroom::StartStopClass(bool IfStart, bool IfStopTip)
{
    if (IfStart) {
        m_pUserList->setClassMode(0);
        m_PeakOnline = m_pUserList->countMembers();
        if (m_JoinInfo.Temporary) {
            if (Rtlink *link = m_pRtlink)
                link->start_class(startScene());
            return;
        }
        // The answer card's statistics belong to one class.
        if (g_pTeacherAnswer)
            g_pTeacherAnswer->resetAnswers();
        PlatformRequest("rms", "course", "openClass",
                        {{"ciId", QString::number(g_nRoomId)}, {"cpiId", QString::number(m_JoinInfo.cpiId)}, {"uiId", QString::number(g_nUserId)}})
            .send(this, &DialogClassroom::slot_PButtonStartClass_reply);
        return;
    }
    if (IfStopTip) {
        if (askToKeepRecording()) {
            ui->PButtonStartClass->setChecked(true);
            return;
        }
        if (!ask(QStringLiteral("您确定要停课吗？"), QStringLiteral("确定"), QStringLiteral("取消"))) {
            ui->PButtonStartClass->setChecked(true);
            return;
        }
    }
    if (m_JoinInfo.Temporary) {
        PlatformRequest("rms", "course", "stopTempClass",
                        {{"ciId", QString::number(g_nRoomId)}, {"flag", m_JoinInfo.CourseCalss ? "2" : "1"}, {"uiId", QString::number(g_nUserId)}})
            .send(this, &DialogClassroom::slot_StopTempClass_reply);
        return;
    }
    PlatformRequest("rms", "course", "stopClass",
                    {{"ciId", QString::number(g_nRoomId)}, {"cpiId", QString::number(m_JoinInfo.cpiId)},
                     {"isOnline", ui->CBoxByPass->isChecked() ? "1" : "0"}, {"uiId", QString::number(g_nUserId)}})
        .send(this, &DialogClassroom::slot_StopClass_reply);
}

// While a recording or a broadcast runs, the user may keep the class and end only that.
// True when the user chose to (the recording switch is turned off).
bool DialogClassroom::askToKeepRecording()
{
    if (!ui->CBoxRecord->isChecked() && !ui->CBoxByPass->isChecked())
        return false;
    if (!ask(QStringLiteral("是否保存录像？"), QStringLiteral("是"), QStringLiteral("否")))
        return false;
    endRecordingAsked();
    return true;
}

void DialogClassroom::slot_PButtonStartClass_reply(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，开始上课失败！"))) {
        setStartButton(false);
        return;
    }
    if (Rtlink *link = m_pRtlink)
        link->start_class(startScene());
    if (!m_JoinInfo.Temporary)
        m_pUserList->startClassTimes();
}

void DialogClassroom::placeHandUpPanel()
{
    ui->WidgetHandup->move(width() - ui->WidgetHandup->width() - 10,
                           height() - ui->WidgetBottom->height() - ui->WidgetVPOperate->height()
                               - ui->WidgetHandup->height() - 10);
    ui->WidgetHandup->show();
    ui->WidgetHandup->raise();
    m_pUserList->slot_HandChange();
}

void DialogClassroom::slot_start_class_ack(int code)
{
    if (code != 0) {
        setStartButton(false);
        ReplyNotice::showShared(QStringLiteral("开课失败！"));
        return;
    }
    slot_StartClass(g_nRoomId, m_JoinInfo.cpiId, m_RoomName, m_JoinInfo.Temporary, m_JoinInfo.CourseCalss);
    slot_sendMcuMsg(RoomMessage::make(RoomClassStarted, {{"temporary", m_JoinInfo.Temporary ? "1" : "0"}}));
    takeOwnClass();
}

// The window runs the class from here: the clock, the hand-up panel, the stop button, the
// recording switches, the own cameras and microphone, and the operating right.
void DialogClassroom::takeOwnClass()
{
    slot_sendMcuMsg(BoardMessage::boardSize(g_nUserId, WidgetBlackboard::announcedSize()));
    m_ClassStart = Clock::now();
    placeHandUpPanel();
    setStartButton(true);
    g_nClassingUserId = g_nUserId;
    if (!m_JoinInfo.Temporary) {
        ui->CBoxByPass->show();
        ui->CBoxRecord->show();
    }
    const WidgetUser *own = m_pUserList->findUserWidget(g_nUserId);
    if (own && own->m_HasCamera0)
        slot_VideoOpen(g_nUserId, 1, true);
    if (m_Scene != 3 && m_MediaKeys.contains(mediaKey(g_nUserId, 8)))
        slot_VideoClose(g_nUserId, 8, true);
    else if (m_Scene == 3 && own && own->m_HasCamera1)
        slot_VideoOpen(g_nUserId, 8, true);
    slot_AudioInOpen(g_nUserId);
    m_pUserList->FollowClasstypeChange();
    if (Rtlink *link = m_pRtlink)
        link->start_tag();
}

void DialogClassroom::slot_StartClass(int RoomId, int LessId, QString RoomName, bool Temporary, bool CourseCalss)
{
    sendClassCard(QStringLiteral("start"), RoomId, LessId, RoomName, Temporary, CourseCalss);
}

void DialogClassroom::slot_StopClass(int RoomId, int LessId, QString RoomName, bool Temporary, bool CourseCalss)
{
    sendClassCard(QStringLiteral("stop"), RoomId, LessId, RoomName, Temporary, CourseCalss);
}

void DialogClassroom::sendClassCard(const QString &option, int RoomId, int LessId, const QString &RoomName,
                                    bool Temporary, bool CourseCalss)
{
    QJsonObject content{{"roomId", QString::number(RoomId)},
                        {"courseName", RoomName},
                        {"lessonId", QString::number(LessId)},
                        {"sendPhone", g_strPhone},
                        {"classroomType", Temporary ? "2" : "1"},
                        {"option", option}};
    if (option == QLatin1String("start"))
        content.insert("duration", "15");
    const bool isFriendClassroom = Temporary && !CourseCalss;
    const int room = isFriendClassroom ? int(FriendRoomId) : RoomId;
    const QJsonObject message = ChatClient::makeCourseMessage(room, isFriendClassroom ? m_JoinInfo.partnerId : -1, 110,
                                                              QString::fromUtf8(RoomMessage::write(content)),
                                                              g_nUserId, g_strHeadImg, g_strNickName);
    ChatClient::instance()->sendMessage(unsigned(room), message,
                                        isFriendClassroom ? QStringLiteral("888") : QStringLiteral("*"));
}

void DialogClassroom::slot_ss_start_class(int, int)
{
    m_ClassStart = Clock::now();
    if (Rtlink *link = m_pRtlink) {
        link->get_classing_user();
        link->get_scene();
    }
}

void DialogClassroom::slot_get_classing_user_ack(int code, int uid)
{
    if (code != 0)
        return;
    if (uid == g_nUserId) {
        if (!isOwnClassRunning())
            resumeOwnClass();
        return;
    }
    g_nClassingUserId = uid;
    showStartControls(false);
    placeHandUpPanel();
    ui->WidgetMediaAll->show();
    ui->PButtonCloud->hide();
    for (int code : {RoomClassStateRequest, RoomBoardStateRequest, RoomBoardShapesRequest})
        slot_sendMcuMsg(RoomMessage::fromUser(code, g_nUserId), QString::number(uid));
    m_pUserList->FollowClasstypeChange();
    ChangeTopMedia();
    SetWidgetMediaAllDisplay();
}

// The media server names this member as the runner of a class this window did not
// start: his program ended without stopping it, and he is back. The class is his again,
// with its controls, so that he can stop it and the room hears of the stop.
void DialogClassroom::resumeOwnClass()
{
    qDebug() << "DialogClassroom::resumeOwnClass";
    showStartControls(true);
    if (m_JoinInfo.Temporary)
        ui->PButtonStartClass->hide();
    ui->WidgetMediaAll->show();
    ui->PButtonCloud->hide();
    m_PeakOnline = m_pUserList->countMembers();
    if (!m_JoinInfo.Temporary)
        m_pUserList->startClassTimes();
    takeOwnClass();
    ChangeTopMedia();
    SetWidgetMediaAllDisplay();
}

void DialogClassroom::buildTopMedia()
{
    m_TileWidth = qMax((width() - kTopMediaMargin) / kTopMediaTiles, kTopMediaMinWidth);
    for (int i = 0; i < kTopMediaTiles; ++i) {
        auto *tile = new WidgetMedia(this);
        tile->m_IsTopMedia = true;
        tile->setFixedSize(m_TileWidth, kTopMediaHeight);
        connectTile(tile);
        ui->HLayoutMedia->addWidget(tile);
        tile->hide();
        m_TopMedia.append(tile);
    }
    ui->WidgetMediaAll->hide();
}

void DialogClassroom::slot_get_class_state_ack(int state, int)
{
    if (m_TopMedia.isEmpty())
        buildTopMedia();
    if (state == 1)
        return;
    const int own = ownIdentity();
    if (!m_JoinInfo.Temporary) {
        const bool isStaff = own == 3 || own == 4;
        if (isStaff) {
            ui->PButtonStartClass->setToolTip(QStringLiteral("开课"));
            showStartControls(true);
        }
        setBackground(isStaff);
        return;
    }
    if (own == 3) {
        for (QWidget *scene : std::initializer_list<QWidget *>{ui->RButtonCoach, ui->RButtonTeaching, ui->RButtonHighQuality})
            scene->show();
        StartStopClass(true, false);
        PlatformRequest("rms", "course", "findCourseinfoById", {{"ciId", QString::number(g_nRoomId)}})
            .send(this, &DialogClassroom::slot_findCourseinfoById_reply);
        return;
    }
    const bool isStaff = own == CourseJoinType::Assistant;
    setBackground(isStaff);
    // The class of a temporary classroom runs from its creator's entry to its stop, and
    // its card is sent only once it runs: a student who finds none came by the card of a
    // classroom that has ended, and leaves as at its time limit.
    if (!isStaff)
        slot_PButtonClose_clicked();
}

void DialogClassroom::slot_StopClass_reply(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，停止上课失败！"))) {
        setStartButton(true);
        return;
    }
    // The period billed here stays billed: a stop the media server refuses keeps the class
    // running, and its next stop bills only what followed. The count starts afresh once the
    // class has really ended.
    SendVideoBilling(false);
    m_pUserList->closeAllAudio();
    if (isMediaShared())
        slot_PButtonCloseShareVA_clicked();
    stopAllStreams();
    slot_VideoClose(g_nUserId, 1, true);
    slot_VideoClose(g_nUserId, 8, true);
    if (Rtlink *link = m_pRtlink)
        link->stop_class(unsigned(g_nUserId));
}

void DialogClassroom::slot_StopTempClass_reply(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("临时教室停课失败！")))
        return;
    SendVideoBilling(false);
    ui->PButtonClose->setChecked(true);
    if (Rtlink *link = m_pRtlink)
        link->stop_class(unsigned(g_nUserId));
}

// The streams of the teaching windows (last first) and of the strip tiles end, and the
// saved teaching layout with them.
void DialogClassroom::stopAllStreams()
{
    stopTeachingStreams();
    // The next class starts from the strip: a layout kept from this one would bring back
    // its windows without their streams and announce them to the room.
    m_TeachingKeys.clear();
    for (WidgetMedia *tile : qAsConst(m_TopMedia)) {
        if (!tile->isVacant())
            StopVideoStream(tile->m_UserId, tile->m_MediaType);
    }
    m_MediaKeys.clear();
}

// What every member's window shows once no class runs.
void DialogClassroom::showNoClassControls()
{
    const int own = ownIdentity();
    const bool isStaff = own == 3 || own == 4;
    showStartControls(isStaff);
    setBackground(isStaff);
    ui->WidgetHandup->hide();
    for (QWidget *tool : std::initializer_list<QWidget *>{ui->PButtonBlackWhite, ui->PButtonSharePicture, ui->PButtonPen, ui->PButtonWords,
                          ui->PButtonToolCut, ui->PButtonRevoke, ui->PButtonToolClear, ui->PButtonLaser,
                          ui->PButtonShareDesktop, ui->PButtonCloudShareVA, ui->PButtonCloseShareVA})
        tool->hide();
    for (QWidget *tool : std::initializer_list<QWidget *>{ui->PButtonAnswer, ui->PButtonCloud, ui->PButtonUserList})
        tool->show();
    ui->PButtonAnswerMachine->hide();
}

void DialogClassroom::slot_stop_class_ack(int code)
{
    if (code != 0) {
        setStartButton(true);
        ReplyNotice::showShared(QStringLiteral("停课失败！"));
        return;
    }
    slot_StopClass(g_nRoomId, m_JoinInfo.cpiId, m_RoomName, m_JoinInfo.Temporary, m_JoinInfo.CourseCalss);
    setStartButton(false);
    showNoClassControls();
    reportClass();
    endOwnClassLocally();
    if (ui->PButtonClose->isChecked())
        slot_sendMcuMsg(RoomMessage::fromUser(RoomMemberLeaves, g_nUserId));
}

// The own class has ended at the media server and is reported: back to no class,
// statistics cleared.
void DialogClassroom::endOwnClassLocally()
{
    g_nClassingUserId = -1;
    ui->LabelDuration->hide();
    emit signal_GraffitiInitAgain();
    ui->WidgetMediaAll->hide();
    m_pUserList->resetRaisedHands();
    endRecordingUntold();
    ui->CBoxByPass->hide();
    ui->CBoxRecord->hide();
    ui->WidgetPictureTool->hide();
    m_pUserList->FollowClasstypeChange();
    m_ClassStart = notStarted();
    resetClassStatistics();
    m_pUserList->resetTimers();
}

void DialogClassroom::slot_ss_stop_class(int uid)
{
    if (uid <= 0)
        return;
    showNoClassControls();
    // The own cameras close while the class still counts as running: the media rules
    // refuse any change without a class, and a refused close would mark them on again.
    slot_VideoClose(g_nUserId, 1, true);
    slot_VideoClose(g_nUserId, 8, true);
    g_nClassingUserId = -1;
    m_ClassStart = notStarted();
    ui->LabelDuration->hide();
    stopAllStreams();
    ui->WidgetMediaAll->hide();
    emit signal_GraffitiInitAgain();
    m_pUserList->resetRaisedHands();
    m_pUserList->FollowClasstypeChange();
}

void DialogClassroom::slot_THeartbeat_timeout()
{
    if (g_nClassingUserId == -1) {
        m_MonitoringCount = 0;
        return;
    }
    PlatformRequest("rms", "course", "heartbeat",
                    {{"ciId", QString::number(g_nRoomId)}, {"cpiId", QString::number(m_JoinInfo.cpiId)}, {"type", "1"}, {"uiId", QString::number(g_nUserId)}})
        .send(this, &DialogClassroom::slot_Heartbeat_reply);
    if (!isOwnClassRunning())
        return;
    if (++m_MonitoringCount < kHeartbeatsPerMonitoring)
        return;
    m_MonitoringCount = 0;
    uploadMonitoringPicture();
}

void DialogClassroom::slot_Heartbeat_reply(QJsonObject, void *) {}

void DialogClassroom::uploadMonitoringPicture()
{
    const QPixmap picture = grab();
    if (picture.isNull())
        return;
    const QString folder = g_strAppDataPath + "graffiti_temp/";
    const QString path = folder + QStringLiteral("教室监控%1.png").arg(Clock::now().toSecsSinceEpoch());
    if (!QDir().mkpath(folder) || !picture.save(path, "PNG"))
        return;
    auto *upload = new NAManager;
    connect(upload, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished), this,
            &DialogClassroom::slot_UploadJSJK_reply);
    upload->UploadPng(PlatformApi::uploadUrl(), path, nullptr);
}

void DialogClassroom::slot_tDuration_timeout()
{
    const QDateTime now = Clock::now();
    // Once closing, the clock leaves the close sequence alone instead of starting it anew
    // every second until the window goes.
    if (m_JoinInfo.Temporary && m_OpenTime.secsTo(now) >= kTemporaryClassSeconds && ui->PButtonClose->isEnabled()) {
        slot_PButtonClose_clicked();
        return;
    }
    if (m_ClassStart != notStarted()) {
        m_ClassSeconds = int(m_ClassStart.secsTo(now));
        ui->LabelDuration->setText(ClassClockText::of(m_ClassSeconds));
        ui->LabelDuration->show();
    }
    GetNetStatus();
}
