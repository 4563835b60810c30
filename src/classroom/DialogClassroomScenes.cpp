// Scenes and video modes: the scene buttons, the four ways a scene arrives and what each
// applies, and the teaching layout sent to and mirrored from the media server.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "classroom/ThreadVideoDisplay.h"
#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogTrophy.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/LoginState.h"

#include <QButtonGroup>
#include <QDebug>

namespace {

constexpr int kSceneHistory = 2;

QString sceneName(int scene)
{
    switch (scene) {
    case 2: return QStringLiteral("教学模式");
    case 3: return QStringLiteral("超清模式");
    default: return QStringLiteral("辅导模式");
    }
}

} // namespace

void DialogClassroom::connectSceneSignals()
{
    QButtonGroup *scenes = ui->RButtonCoach->group();
    scenes->setObjectName("bgTeachMode");
#if QT_VERSION >= QT_VERSION_CHECK(5, 15, 0)
    connect(scenes, &QButtonGroup::idReleased, this, &DialogClassroom::slot_bgTeachMode_buttonReleased);
#else
    connect(scenes, QOverload<int>::of(&QButtonGroup::buttonReleased), this,
            &DialogClassroom::slot_bgTeachMode_buttonReleased);
#endif
    connect(this, &DialogClassroom::signal_set_scene_ack, this, &DialogClassroom::slot_set_scene_ack);
    connect(this, &DialogClassroom::signal_ss_set_scene, this, &DialogClassroom::slot_ss_set_scene);
    connect(this, &DialogClassroom::signal_ss_set_video_mode, this, &DialogClassroom::slot_ss_set_video_mode);
    connect(this, &DialogClassroom::signal_get_video_mode_ack, this, &DialogClassroom::slot_get_video_mode_ack);
    for (WidgetMedia *window : qAsConst(m_TeachingWindows))
        connect(window, &WidgetMedia::signal_mouseDoubleClick, this, &DialogClassroom::slot_wm_mouseDoubleClick);
    connect(ui->PButtonLeft, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonLeft_clicked);
    connect(ui->PButtonRight, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonRight_clicked);
    connect(m_pDialogTrophy, &QDialog::rejected, this, &DialogClassroom::slot_DialogTrophy_rejected);
    connect(m_pThreadVideoDisplay.get(), &ThreadVideoDisplay::signal_SendPixmap, this,
            &DialogClassroom::slot_video_data_mp);
}

// Before a class the choice is only remembered for the next start; while the own class
// runs it goes to the media server, which confirms it (an equal scene gets no answer),
// and ends a billing period.
void DialogClassroom::slot_bgTeachMode_buttonReleased(int md)
{
    qDebug() << "DialogClassroom::slot_bgTeachMode_buttonReleased:md=" << md;
    m_Scene = md + 1;
    if (m_SceneHistory.size() >= kSceneHistory)
        m_SceneHistory.removeFirst();
    m_SceneHistory.append(m_Scene);
    if (!ui->PButtonStartClass->isChecked())
        return;
    Rtlink *link = m_pRtlink;
    if (link && link->set_scene(md == 1 ? 2 : md == 2 ? 3 : 1) != 0)
        qDebug() << "DialogClassroom::slot_bgTeachMode_buttonReleased:set_scene refused";
    SendVideoBilling(true);
}

void DialogClassroom::slot_set_scene_ack(int code)
{
    qDebug() << "DialogClassroom::slot_set_scene_ack:code=" << code;
    if (code != 0)
        return;
    if (isMediaShared())
        slot_PButtonCloseShareVA_clicked();
    stopTeachingStreams();
    m_TeachingKeys.clear();
    for (QWidget *player : std::initializer_list<QWidget *>{ui->WidgetVPOperate, ui->PButtonCloudShareVA,
                                                           ui->PButtonCloseShareVA})
        player->hide();
    applyScene(SceneTools::OwnChange, m_Scene);
    ChangeTopMedia();
    SetWidgetMediaAllDisplay();
    SendVideoModeChange();
}

void DialogClassroom::slot_ss_set_scene(int scene)
{
    qDebug() << "DialogClassroom::slot_ss_set_scene:scene=" << scene;
    stopTeachingStreams();
    m_TeachingKeys.clear();
    applyScene(SceneTools::PushedChange, scene);
    ChangeTopMedia();
    SetWidgetMediaAllDisplay();
}

// The answer to the own query when a class started: the scene and the board, not the tools.
void DialogClassroom::slot_get_scene_ack(int scene)
{
    qDebug() << "DialogClassroom::slot_get_scene_ack:scene=" << scene;
    m_TeachingKeys.clear();
    m_Scene = (scene == 2 || scene == 3) ? scene : 1;
    ui->LabelClassMode->setText(sceneName(m_Scene));
    showSceneBoard(SceneTools::PushedChange);
    stopTeachingStreams();
    followSceneWithOwnCameras();
    m_pUserList->FollowClasstypeChange();
}

// The runner's class state: the scene, the board and the tools of a member who follows.
void DialogClassroom::mcu_312_dispose(int scene)
{
    qDebug() << "DialogClassroom::mcu_312_dispose:scene=" << scene;
    m_Scene = (scene == 2 || scene == 3) ? scene : 1;
    ui->LabelClassMode->setText(sceneName(m_Scene));
    showSceneBoard(SceneTools::ClassState);
    if (m_Scene == 1)
        stopTeachingStreams();
    showSceneTools(SceneTools::after(SceneTools::ClassState, m_Scene, false, false));
    m_pUserList->FollowClasstypeChange();
    followSceneWithOwnCameras();
}

// Own and pushed changes: the scene, the board, the tools, the own cameras.
void DialogClassroom::applyScene(SceneTools::Event event, int scene)
{
    if (event != SceneTools::OwnChange) {
        m_Scene = (scene == 2 || scene == 3) ? scene : 1;
        ui->LabelClassMode->setText(sceneName(m_Scene));
    }
    showSceneBoard(event);
    showSceneTools(SceneTools::after(event, m_Scene, g_nOperatorUserId == g_nUserId, g_nClassingUserId == g_nUserId));
    followSceneWithOwnCameras();
    m_pUserList->FollowClasstypeChange();
}

// The blackboard in scene 1, the teaching page otherwise; a class state only lays it out.
void DialogClassroom::showSceneBoard(SceneTools::Event event)
{
    if (m_Scene == 1) {
        ui->SWidgetBoard->setCurrentWidget(ui->SWBPageBoard);
        return;
    }
    ui->SWidgetBoard->setCurrentWidget(ui->SWBPageTeaching);
    if (event != SceneTools::ClassState) {
        m_TeachingWindows.first()->show();
        for (int i = 1; i < m_TeachingWindows.size(); ++i)
            m_TeachingWindows.at(i)->hide();
    }
    SetMediaBottomDisplay();
}

void DialogClassroom::showSceneTools(const SceneTools::Set &tools)
{
    for (QWidget *tool : std::initializer_list<QWidget *>{ui->PButtonBlackWhite, ui->PButtonSharePicture,
                                                         ui->PButtonPen, ui->PButtonWords, ui->PButtonToolCut,
                                                         ui->PButtonRevoke, ui->PButtonToolClear, ui->PButtonLaser})
        tool->setVisible(tools.boardTools);
    ui->PButtonShareDesktop->setVisible(tools.shareDesktop);
    ui->PButtonCloudShareVA->setVisible(tools.cloudShareVA);
    ui->PButtonCloseShareVA->setVisible(tools.closeShareVA);
    ui->PButtonAnswer->setVisible(tools.answer);
    ui->PButtonCloud->setVisible(tools.cloud);
    ui->PButtonUserList->setVisible(tools.userList);
    ui->PButtonAnswerMachine->setVisible(tools.answerMachine);
}

// The first camera follows every scene; the second only the high-definition one.
void DialogClassroom::followSceneWithOwnCameras()
{
    const WidgetUser *own = m_pUserList->findUserWidget(g_nUserId);
    if (own && own->m_HasCamera0)
        slot_VideoOpen(g_nUserId, 1, true);
    if (m_Scene == 3 && own && own->m_HasCamera1)
        slot_VideoOpen(g_nUserId, 8, true);
    else if (m_Scene != 3 && m_MediaKeys.contains(mediaKey(g_nUserId, 8)))
        slot_VideoClose(g_nUserId, 8, true);
}

// The teaching windows' streams end, the last window first.
void DialogClassroom::stopTeachingStreams()
{
    for (int i = m_TeachingWindows.size() - 1; i >= 0; --i) {
        const WidgetMedia *window = m_TeachingWindows.at(i);
        if (!window->isVacant())
            StopVideoStream(window->m_UserId, window->m_MediaType);
    }
}

void DialogClassroom::SendVideoModeChange()
{
    qDebug() << "DialogClassroom::SendVideoModeChange:m_Scene=" << m_Scene;
    Rtlink *link = m_pRtlink;
    if (m_Scene == 1 || !link)
        return;
    const QList<WidgetMedia *> windows = m_Scene == 2 ? m_TeachingWindows : m_TeachingWindows.mid(0, 1);
    QVector<user_media_t> shown;
    for (const WidgetMedia *window : windows) {
        if (!window->isVacant())
            shown.append({unsigned(window->m_UserId), unsigned(window->m_MediaType)});
    }
    link->set_video_mode(shown.size(), shown.size(), shown.isEmpty() ? nullptr : shown.constData());
}

void DialogClassroom::slot_ss_set_video_mode(int mode, int cnt, QVector<user_media_t> um)
{
    qDebug() << "DialogClassroom::slot_ss_set_video_mode:mode=" << mode << ":cnt=" << cnt;
    mirrorVideoMode(um, cnt, false);
}

void DialogClassroom::slot_get_video_mode_ack(int mode, int cnt, QVector<user_media_t> um)
{
    qDebug() << "DialogClassroom::slot_get_video_mode_ack:mode=" << mode << ":cnt=" << cnt;
    mirrorVideoMode(um, cnt, true);
}

// The teaching windows show what the runner's show. A stream this window shows already
// moves without a new request; streams the runner no longer shows end here too.
void DialogClassroom::mirrorVideoMode(const QVector<user_media_t> &um, int cnt, bool isAnswer)
{
    const int count = qBound(0, qMin(cnt, um.size()), int(m_TeachingWindows.size()));
    Rtlink *link = m_pRtlink;
    for (int i = 0; i < count; ++i) {
        if (WidgetMedia *window = GetWidgetMedia(int(um.at(i).user_id), int(um.at(i).media_type)))
            window->vacate();
        else if (link && link->get_video(&um.at(i)) != 0)
            qDebug() << "DialogClassroom::mirrorVideoMode:获取视频流失败:user_id=" << um.at(i).user_id;
    }
    for (WidgetMedia *window : qAsConst(m_TeachingWindows)) {
        if (window->isVacant())
            continue;
        const user_media_t stream{unsigned(window->m_UserId), unsigned(window->m_MediaType)};
        if (link)
            link->stop_video(&stream);
        window->vacate();
    }
    for (int i = 0; i < m_TeachingWindows.size(); ++i) {
        WidgetMedia *window = m_TeachingWindows.at(i);
        if (i < count) {
            window->show();
            giveStream(window, int(um.at(i).user_id), int(um.at(i).media_type));
        } else {
            window->setVisible(i == 0);
        }
    }
    if (isAnswer)
        rebuildTeachingKeys();
    SetMediaBottomDisplay();
    ChangeTopMedia();
    SetWidgetMediaAllDisplay();
}

// A shared-media picture from the display thread, shown while the player's page is up.
void DialogClassroom::slot_video_data_mp(QImage pix)
{
    if (!m_pMovieDeck || ui->SWidgetBoard->currentWidget() != ui->SWBPageVideoPlayer)
        return;
    const QPixmap picture = QPixmap::fromImage(pix);
    if (!picture.isNull())
        ui->WidgetVideoPlayer->setPicture(picture);
}
