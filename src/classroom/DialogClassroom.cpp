// The classroom window's life: construction, initialisation up to the media link,
// member rows meeting their streams, the close sequence and the destruction.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "chat/DialogCourseChat.h"
#include "classroom/CentreMediaHolder.h"
#include "classroom/DialogRecordUpload.h"
#include "classroom/NetworkProbe.h"
#include "core/OutsideText.h"
#include "core/RoomMessage.h"
#include "core/RoomMessageType.h"
#include "classroom/RtlinkFactory.h"
#include "classroom/ThreadVideoDisplay.h"
#include "classroom/DesktopGrab.h"
#include "classroom_tools/DialogDesktopSharing.h"
#include "classroom_tools/DialogScreenshot.h"
#include "classroom_tools/DialogTrophy.h"
#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/Clock.h"
#include "core/LoginState.h"
#include "core/HomeWindow.h"
#include "core/ModalRun.h"
#include "core/ReplyNotice.h"
#include "core/TerminationWatch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopWidget>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMutexLocker>
#include <QSettings>

namespace {

constexpr int kClassClockMs = 1000;
constexpr int kRecordClockMs = 1000;
constexpr int kHeartbeatMs = 5000;
constexpr int kLeaveFallbackMs = 5000;  // the window closes this long after leaving at the latest

int setting(const char *key)
{
    return g_pSettings ? g_pSettings->value(key, 0).toInt() : 0;
}

} // namespace

QDateTime DialogClassroom::notStarted()
{
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0));
}

DialogClassroom::DialogClassroom(const ClassroomJoinInfo &joinInfo, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DialogClassroom>())
    , m_JoinInfo(joinInfo)
    , m_LinkFactory(RtlinkFactory::current())
    , m_ClassStart(notStarted())
{
    qRegisterMetaType<user_media_t>();
    qRegisterMetaType<QVector<user_media_t>>();
    // Under the name the signal spells, or the queued list never arrives.
    qRegisterMetaType<QVector<quint32>>("QVector<quint32>");
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    qDebug() << "DialogClassroom::DialogClassroom";
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    resize(QApplication::desktop()->availableGeometry(this).size());
    connect(ui->PButtonClose, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonClose_clicked);
    connect(ui->PButtonMinimize, &QPushButton::clicked, this, &QWidget::showMinimized);
    setBackground(true);
    setStartState();
    applyStyle();
    m_TeachingWindows = {ui->WMediaTeaching1, ui->WMediaTeaching2, ui->WMediaTeaching3, ui->WMediaTeaching4};
    m_pDialogTrophy = new DialogTrophy(this);
    m_pDialogTrophy->hide();
    m_pThreadVideoDisplay = std::make_unique<ThreadVideoDisplay>();
    m_pThreadVideoDisplay->start(QThread::InheritPriority);

    connectLinkSignals();
    connectRightSignals();
    connectSceneSignals();
    connectBoardControls();
    connectChatSignals();
    connectSharing();
    connectPopups();
    connectMediaControl();
    connectAnswerCards();
    connectRecording();
    connect(ui->PButtonStartClass, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonStartClass_clicked);
    connect(this, &DialogClassroom::signal_McuGraffiti, ui->WidgetBoard, &WidgetBlackboard::slot_McuGraffiti);
    connect(this, &DialogClassroom::signal_GraffitiInitAgain, ui->WidgetBoard, &WidgetBlackboard::slot_GraffitiInitAgain);
    connect(ui->WidgetBoard, &WidgetBlackboard::signal_send_graffiti, this, &DialogClassroom::slot_sendMcuMsg);
    if (g_pHomePage)
        connect(g_pHomePage, &HomeWindow::signal_SelfLogin, this, &DialogClassroom::slot_SelfLogin);
    if (TerminationWatch *watch = TerminationWatch::instance()) {
        watch->holdEnd(this);
        connect(watch, &TerminationWatch::signal_ending_requested, this, &DialogClassroom::slot_ending_requested);
    }

    m_RoomName = m_JoinInfo.ciName;
    ui->LabelName->setText(m_RoomName);
    g_nRoomId = m_JoinInfo.ciId;
    m_OpenTime = Clock::now();
    connect(&tDuration, &QTimer::timeout, this, &DialogClassroom::slot_tDuration_timeout);
    tDuration.start(kClassClockMs);
    m_McuIp = m_JoinInfo.mcu_ip_address;
    m_McuPort = m_JoinInfo.mcu_port;
    qDebug() << "DialogClassroom::DialogClassroom:m_McuIp=" << m_McuIp << ":m_McuPort=" << m_McuPort;
    g_nClassingUserId = -1;
    g_nOperatorUserId = -1;

    TRecord.start(kRecordClockMs);
    connect(&THeartbeat, &QTimer::timeout, this, &DialogClassroom::slot_THeartbeat_timeout);
    THeartbeat.start(kHeartbeatMs);

    m_pUserList = new DialogUserList(this);
    m_pUserList->move((width() - m_pUserList->width()) / 2, (height() - m_pUserList->height()) / 2);
    QTimer::singleShot(0, this, &DialogClassroom::slot_init);
}

void DialogClassroom::slot_init()
{
    qDebug() << "DialogClassroom::slot_init";
    ui->WidgetTool->move(ui->SWidgetBoard->width() - ui->WidgetTool->width() - 10,
                         ui->WidgetTitle->height() + ui->WidgetMediaAll->height() + 10);
    ui->WidgetTool->show();
    m_pUserList->SelfAdd();
    CloudRootFolders::list(g_nUserId).send(this, &DialogClassroom::slot_queryCloudList_reply);
}

void DialogClassroom::slot_SelfAddComplete()
{
    qDebug() << "DialogClassroom::slot_SelfAddComplete:1";
    m_pUserList->queryUserList();
    const QByteArray address = m_McuIp.toLatin1();
    Rtlink *link = m_LinkFactory.create(this, unsigned(g_nUserId), unsigned(g_nRoomId), address.constData(),
                                        quint16(m_McuPort));
    if (!link) {
        ReplyNotice::showShared(QStringLiteral("连接MCU失败！"));
        slot_rejectClassroom();
        return;
    }
    {
        // Frames that a full queue pushed out before the link was known go back now.
        QMutexLocker locker(&m_VideoFrameMutex);
        m_pRtlink = link;
        for (unsigned char *frame : m_FramesWithoutLink)
            link->free_buffer(frame);
        m_FramesWithoutLink.clear();
    }
    selectDevices();
}

void DialogClassroom::selectDevices()
{
    Rtlink *link = m_pRtlink;
    int firstCamera = setting("device_test/camer_index_0");
    int secondCamera = setting("device_test/camer_index_1");
    if (firstCamera == secondCamera) {
        firstCamera = 0;
        secondCamera = 1;
        if (g_pSettings) {
            g_pSettings->setValue("device_test/camer_index_0", firstCamera);
            g_pSettings->setValue("device_test/camer_index_1", secondCamera);
        }
    }
    WidgetUser *own = m_pUserList->findUserWidget(g_nUserId);
    const bool hasFirst = link->select_device(1, firstCamera) != -1;
    const bool hasSecond = link->select_device(8, secondCamera) != -1;
    m_MediaType |= (hasFirst ? 1 : 0) | (hasSecond ? 8 : 0);
    if (own) {
        own->m_HasCamera0 = hasFirst;
        own->m_HasCamera1 = hasSecond;
        if (m_MediaType == 0)
            own->setCameraState(2);
    }
    if (link->select_device(2, setting("device_test/mic_index")) == -1) {
        if (own)
            own->setMicrophoneState(2);
    } else {
        m_MediaType |= 2;
    }
    qDebug() << "DialogClassroom::slot_SelfAddComplete:2:m_MediaType=" << m_MediaType;
    if (link->select_speaker(setting("device_test/audioOut_index")) == -1)
        qDebug() << "DialogClassroom::slot_SelfAddComplete：选定扬声器失败！";
}

void DialogClassroom::slot_UserEnterRoomComplete(int userId)
{
    qDebug() << "DialogClassroom::slot_UserEnterRoomComplete:user_id=" << userId;
    for (int type : {1, 8, 2, 4}) {
        const int index = m_PendingMediaKeys.indexOf(mediaKey(userId, type));
        if (index < 0)
            continue;
        slot_new_media_coming(userId, type);
        m_PendingMediaKeys.removeAt(index);
    }
}

void DialogClassroom::slot_GetUserInfoComplete(int userId)
{
    qDebug() << "DialogUserList::slot_GetUserInfoComplete:UserId=" << userId;
    const WidgetUser *row = m_pUserList->findUserWidget(userId);
    if (!row)
        return;
    for (int type : {1, 8, 4}) {
        if (WidgetMedia *window = GetWidgetMedia(userId, type))
            window->setName(row->m_NickName);
    }
}

void DialogClassroom::slot_PButtonClose_clicked()
{
    qDebug() << "DialogClassroom::slot_PButtonClose_clicked:1";
    closeClassroom(false);
}

// A removed member is not asked whether to leave, and leaves also after keeping its
// recording.
void DialogClassroom::closeClassroom(bool isRemoved)
{
    if (ui->CBoxRecord->isChecked() || ui->CBoxByPass->isChecked()) {
        if (ask(QStringLiteral("是否保存录像？"), QStringLiteral("是"), QStringLiteral("否"))) {
            qDebug() << "DialogClassroom::slot_PButtonClose_clicked:2";
            ui->PButtonClose->setChecked(false);
            endRecordingAsked();
            if (!isRemoved)
                return;
        }
    }
    if (!isRemoved && ui->PButtonClose->isChecked()
        && !ask(QStringLiteral("您确定要退出教室吗？"), QStringLiteral("确定"), QStringLiteral("取消"))) {
        qDebug() << "DialogClassroom::slot_PButtonClose_clicked:3";
        ui->PButtonClose->setChecked(false);
        return;
    }
    leaveClassroom();
}

// The own running class stops first; the window goes at the room's acknowledgement of
// the leave, or a few seconds later without one.
void DialogClassroom::leaveClassroom()
{
    ui->PButtonClose->setEnabled(false);
    if (isOwnClassRunning()) {
        StartStopClass(false, false);
        QTimer::singleShot(kLeaveFallbackMs, this, &DialogClassroom::slot_rejectClassroom);
    } else if (m_pRtlink) {
        leaveRoomWithMessage();
    } else {
        qDebug() << "DialogClassroom::slot_PButtonClose_clicked:4";
        slot_rejectClassroom();
    }
}

// The media server's acknowledgement of 310 closes the window; the timer is the fallback.
void DialogClassroom::leaveRoomWithMessage()
{
    QTimer::singleShot(kLeaveFallbackMs, this, &DialogClassroom::slot_rejectClassroom);
    slot_sendMcuMsg(RoomMessage::fromUser(RoomMemberLeaves, g_nUserId));
}

void DialogClassroom::closeEvent(QCloseEvent *event)
{
    qDebug() << "DialogClassroom::closeEvent";
    event->ignore();
    ui->PButtonClose->setChecked(true);
    slot_PButtonClose_clicked();
}

void DialogClassroom::keyPressEvent(QKeyEvent *event)
{
    // Escape would reject the dialog without the close sequence.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// Everything of the login ends before the notice of the login elsewhere shows, and that
// notice stays until the user closes it: the classroom leaves its room now, without
// waiting for an answer. The own class is billed and stopped with the platform, and the
// media server ends it for the room at once.
void DialogClassroom::slot_SelfLogin()
{
    qDebug() << "DialogClassroom::slot_SelfLogin";
    // The home window passes the login elsewhere on, and the modal run of the window
    // ends it too: once is enough.
    if (m_IsLoggedOut)
        return;
    m_IsLoggedOut = true;
    emit signal_SelfLogin();
    endRecordingUntold();
    ui->PButtonClose->setEnabled(false);
    if (isOwnClassRunning()) {
        // Only the open period is billed here; the stop bills what follows, so no
        // second counts twice.
        SendVideoBilling(false, true);
        StartStopClass(false, false);
        if (Rtlink *link = m_pRtlink)
            link->stop_class(unsigned(g_nUserId));
    }
    slot_sendMcuMsg(RoomMessage::fromUser(RoomMemberLeaves, g_nUserId));
    slot_rejectClassroom();
}

void DialogClassroom::slot_SelfLogin_reply(QJsonObject obj, void *)
{
    qDebug() << "DialogClassroom::slot_SelfLogin_reply:obj=" << obj;
}

// The session ends and the system asks the program to stop: the classroom goes as its
// own close does, unasked (a question still open ends unanswered). The class it runs
// stops, so the room is told as on a stop, and the program ends once the window is gone.
void DialogClassroom::slot_ending_requested()
{
    qDebug() << "DialogClassroom::slot_ending_requested";
    emit signal_SelfLogin();
    endRecordingUntold();
    // Closing: the stop's acknowledgement tells the room of the leave (310).
    ui->PButtonClose->setChecked(true);
    leaveClassroom();
}

// Every window of the classroom that may run modally goes with it: a pen overlay, a
// picker or a screenshot selection left open would keep the window's own modal run
// waiting for a user who has left, and stay above the next login window.
void DialogClassroom::slot_rejectClassroom()
{
    qDebug() << "DialogClassroom::slot_rejectClassroom";
    m_IsLeft = true;
    ModalRun::endRunsOf(this);
    if (m_pCourseChat)
        m_pCourseChat->reject();
    for (QWidget *window : std::initializer_list<QWidget *>{m_pDesktopSharing.get(), m_pDialogRecordUpload,
                                                           m_pDialogScreenshot.get(), m_pUserList})
        if (window)
            window->hide();
    m_TrophyQueue.clear();
    for (QWidget *window : std::initializer_list<QWidget *>{m_pDialogTrophy, m_pAnswerCard})
        if (window)
            window->hide();
    // The room is left now, not when the window goes: a notice may hold the window's
    // modal run a long time after this.
    endLink();
    // A home window logged out elsewhere stays closed.
    if (g_pHomePage && !m_IsLoggedOut)
        g_pHomePage->show();
    reject();
}

// The media link ends; the shared-media player, whose threads send into the link, and
// the screen capture end before it, and the frames still queued go back to the library.
void DialogClassroom::endLink()
{
    Rtlink *link = m_pRtlink;
    if (!link)
        return;
    deletePlayer();
    TShareDesktop.stop();
    {
        // From here on the library's frames go straight back, so none is left behind
        // when the link ends.
        QMutexLocker locker(&m_VideoFrameMutex);
        m_IsTearingDown = true;
        while (!m_VideoFrames.isEmpty())
            link->free_buffer(m_VideoFrames.dequeue().data);
    }
    m_pRtlink = nullptr;
    m_LinkFactory.destory(link);
}

// A question of the classroom, in a box of its own: a notice that comes meanwhile cannot
// take it over, and a login elsewhere or the end of the classroom ends it unanswered
// (false). The classroom outlives its questions: its entrance deletes it only after its
// own modal run has returned, and that run lies below every question's.
bool DialogClassroom::ask(const QString &text, const QString &okCaption, const QString &cancelCaption)
{
    if (m_IsLeft)
        return false;
    return ReplyNotice::ask(text, okCaption, cancelCaption, this);
}

// After a modal run of the pen overlay or a screenshot: back on the screen, unless the
// classroom was left meanwhile.
void DialogClassroom::showAgainUnlessLeft()
{
    if (!m_IsLeft)
        showNormal();
}

DialogClassroom::~DialogClassroom()
{
    qDebug() << "DialogClassroom::~DialogClassroom";
    endRecordingUntold();
    m_pUserList->resetTimers();
    // The player's threads use the display thread and the link: it goes first.
    deletePlayer();
    THeartbeat.stop();
    TRecord.stop();
    TShareDesktop.stop();
    tDuration.stop();
    if (m_pThreadVideoDisplay->isRunning()) {
        m_pThreadVideoDisplay->stop();
        m_pThreadVideoDisplay->wait();
    }
    m_pThreadVideoDisplay.reset();
    endLink();
    delete m_pUserList;
    m_TeachingWindows.clear();
    disconnectAnswerCards();
}
