#pragma once

// The live-class window. One class over several sources by concern:
//   DialogClassroom.cpp          construction, initialisation, close and destruction
//   DialogClassroomLink.cpp      the media library's callbacks and the link state
//   DialogClassroomMessages.cpp  in-room messages: sending, receiving, dispatch
//   DialogClassroomClass.cpp     class start and stop, heartbeat, class clock
//   DialogClassroomMedia.cpp     member streams in the strip tiles and their frames
//   DialogClassroomMediaControl.cpp members' cameras and microphones switched, the own hand-up
//   DialogClassroomStyle.cpp     the form's start state and style sheets
//   DialogClassroomMembers.cpp   the member list's bulk actions and row operations
//   DialogClassroomRights.cpp    the operating right: granting, taking, the holder's marks and tools
//   DialogClassroomScenes.cpp    scenes and video modes
//   DialogClassroomMediaArea.cpp the strip and the teaching windows: filling, paging, dragging
//   DialogClassroomBoardControls.cpp the board's tool column, pen and words panels, picture tool bar
//   DialogClassroomCommands.cpp  room commands, spirit messages and classroom cards from the chat
//   DialogClassroomProbe.cpp     the network probe of the bottom bar, the temporary class's opening time
//   DialogClassroomReports.cpp   billing of class minutes, the class-end reports
//   DialogClassroomAnswerCards.cpp answer cards, the answer keypads and the cloud button
//   DialogClassroomSharedMedia.cpp shared documents, pictures, audio and video with the player bar
//   DialogClassroomDesktopSharing.cpp the own desktop as the screen stream, and the capture timer
//   DialogClassroomPopups.cpp    the tool column's hover panels, the screenshot, picker and chat buttons
//   DialogClassroomPictures.cpp  screenshots, the cloud folders "截图" and "录像", monitoring pictures
//   DialogClassroomRecording.cpp recording and live broadcast through the recording centre

#include "classroom/ClassStatistics.h"
#include "classroom/ClassroomJoinInfo.h"
#include "classroom/KeypadAnswerRecord.h"
#include "classroom/MediaStrip.h"
#include "classroom/MemberOperationRules.h"
#include "classroom/SceneTools.h"
#include "classroom/ToolPopups.h"
#include "classroom/StudentClassStatistics.h"
#include "classroom/RtlinkFactory.h"
#include "classroom/VideoFrame.h"
#include "classroom_tools/AnswerSheet.h"
#include "classroom_tools/DialogStudentAnswer.h"
#include "classroom_tools/MemberListClassroom.h"
#include "clouddisk/CloudRootFolders.h"

#include "movie_deck.h"
#include "rtlink.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QMutex>
#include <QPointer>
#include <QQueue>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CentreMediaHolder;
class QCheckBox;
class DialogRecordUpload;
class DialogTrophy;
class DialogCourseChat;
class DialogScreenshot;
class ScreenshotSelection;
class QAbstractButton;
class NetworkProbe;
class DialogUserList;
class DesktopGrab;
class DialogDesktopSharing;
class ThreadVideoDisplay;
class WidgetMedia;
namespace Ui { class DialogClassroom; }

Q_DECLARE_METATYPE(user_media_t)

class DialogClassroom : public QDialog, public vz8mcu2ui, public _video_play, public MemberListClassroom
{
    Q_OBJECT
public:
    explicit DialogClassroom(const ClassroomJoinInfo &joinInfo, QWidget *parent = nullptr);
    ~DialogClassroom() override;

    // The chat room of the classroom: 888 for a friend chat's temporary classroom.
    int GetChatRoomId() const;
    const ClassroomJoinInfo &joinInfo() const { return m_JoinInfo; }
    int currentScene() const override { return m_Scene; }
    bool isTemporary() const override { return m_JoinInfo.Temporary; }
    QDateTime classStart() const { return m_ClassStart; }
    // The peak of online members the next billing reports.
    int peakOnline() const { return m_PeakOnline; }
    DialogUserList *userList() const { return m_pUserList; }
    // A member's hand-ups and trophies in the running class.
    int getStudentHandsupTimes(int userId) const { return m_Statistics.handUpsOf(userId); }
    int getStudentAwardTimes(int userId) const { return m_Statistics.trophiesOf(userId); }
    // The window showing the stream (userId, mediaType): a strip tile or a teaching window.
    WidgetMedia *GetWidgetMedia(int userId, int mediaType) const;
    const QList<WidgetMedia *> &topMedia() const { return m_TopMedia; }
    // The text under the hand-up button.
    void SetLabelHandupStatusText(const QString &st) override;
    void StartStopClass(bool IfStart, bool IfStopTip);

    // The value of the class start before any class ran.
    static QDateTime notStarted();

    // Scenes and the media area.
    const QList<int> &sceneHistory() const { return m_SceneHistory; }
    const QStringList &mediaKeys() const { return m_MediaKeys; }
    const QStringList &teachingKeys() const { return m_TeachingKeys; }
    const QList<WidgetMedia *> &teachingWindows() const { return m_TeachingWindows; }
    ThreadVideoDisplay *videoDisplay() const { return m_pThreadVideoDisplay.get(); }
    void SendVideoModeChange();
    // Shows a reward over the board, or queues it while another is on show.
    void ListTrophyAdd(QJsonObject obj);
    WidgetMedia *GetWidgetMediaByPos(const QPoint &pos) const;
    QWidget *GetWidgetByPos(const QPoint &pos) const;

    // vz8mcu2ui, called on the media library's threads.
    void new_media_coming(user_media_t *um) override;
    void close_media(user_media_t *um) override;
    void user_enter_room(user_media_t *um) override;
    void user_leave_room(unsigned uid) override;
    void disconnect_from_mcu() override;
    void mcu_notify(const unsigned values[2]) override;
    void get_user_list(int cnt, user_media_t *list) override;
    void connect2mcu_state(int state) override;
    void video_data(int width, int height, unsigned char *data, unsigned uid, int media_type) override;
    void exist_media_info(int cnt, user_media_t *list) override;
    void mic_level(unsigned short level) override;
    void device_event() override;
    void ss_start_class(unsigned uid, int scene) override;
    void start_class_ack(int code) override;
    void ss_stop_class(unsigned uid) override;
    void stop_class_ack(int code) override;
    void get_class_state_ack(int state, int scene) override;
    void ss_start_tag(unsigned uid) override;
    void start_tag_ack(int code) override;
    void ss_stop_tag(unsigned uid) override;
    void stop_tag_ack(int code) override;
    void get_tag_users_ack(int code, int cnt, const unsigned *uids) override;
    void p2p_msg(unsigned src_uid, const char *con, unsigned con_len) override;
    void p2all_msg(unsigned src_uid, const char *con, unsigned con_len) override;
    void get_classing_user_ack(int code, unsigned uid) override;
    void p2p_msg_ack(unsigned src_uid, const char *con, unsigned con_len) override;
    void p2all_msg_ack(unsigned src_uid, const char *con, unsigned con_len) override;
    void video_stall(unsigned uid, int stalled) override;
    void ss_set_scene(int scene) override;
    void set_scene_ack(int code) override;
    void get_scene_ack(int scene) override;
    void ss_set_video_mode(int mode, int cnt, user_media_t *list) override;
    void set_video_mode_ack(int code) override;
    void get_video_mode_ack(int mode, int cnt, user_media_t *list) override;
    void net_level(int level) override;

    // Shared media and desktop sharing (DialogClassroomSharedMedia.cpp,
    // DialogClassroomDesktopSharing.cpp). The _video_play calls come on the player's threads.
    void play_progress(unsigned current, unsigned total) override;
    void video_data(unsigned char *rgb24, int width, int height) override;
    void voice_energy(unsigned short level) override;
    void voice_data(const unsigned char *pcm, int samples, int channels, int rate) override;
    bool isSharedMediaPlaying() const { return m_pMovieDeck != nullptr; }
    // Documents shared and media started in the class, for the class-end report.
    int wordUseTimes() const { return m_Statistics.documents(); }
    int videosUseTimes() const { return m_Statistics.media(); }
    DialogDesktopSharing *desktopSharing() const { return m_pDesktopSharing.get(); }
    // How long a started player may take to report its first position; for tests.
    static void setLoadingCheckMs(int ms);
    // How long the hand-up button stays off after a hand-up; for tests.
    static void setHandUpMs(int ms);

signals:
    // A position of the player numbered `player`, queued from its thread.
    void signal_play_progress(uint current, uint total, quint64 player);
    void signal_SelfLogin();
    void signal_McuGraffiti(QJsonObject obj);
    void signal_GraffitiInitAgain();
    // The board tools (DialogClassroomBoardControls.cpp), each to the board's slot of that name.
    void signal_PButtonSharePicture_clicked(QString PictureName);
    void signal_PButtonPen_clicked(bool bl);
    void signal_PButtonWords_clicked(bool bl);
    void signal_PButtonLaser_clicked(bool bl);
    void signal_PButtonBlackWhite_clicked();
    void signal_PButtonRotate_clicked();
    void signal_PButtonScale_clicked(bool bl);
    void signal_PButtonDrag_clicked(bool bl);
    void signal_CloudPicture(QString fn);
    void signal_Screenshot(QString PPath);
    // A screenshot the classroom chat asked for, with the chat room of the class.
    void Signal_PicToChat(QString path, int roomId);

    // Re-emitted callbacks of the media library, queued into the GUI thread. Messages
    // and lists travel as owned copies, so a signal still queued when the window goes
    // frees what it carries.
    void signal_new_media_coming(int user_id, int media_type);
    void signal_close_media(int user_id, int media_type);
    void signal_user_enter_room(int user_id, int media_type);
    void signal_user_leave_room(int uid);
    void signal_disconnect_from_mcu();
    void signal_connect2mcu_state(int state);
    void signal_video_data();
    void signal_ss_start_class(int uid, int scene);
    void signal_start_class_ack(int code);
    void signal_ss_stop_class(int uid);
    void signal_stop_class_ack(int code);
    void signal_get_class_state_ack(int state, int scene);
    void signal_ss_start_tag(int uid);
    void signal_start_tag_ack(int code);
    void signal_ss_stop_tag(uint uid);
    void signal_stop_tag_ack(int code);
    void signal_get_tag_users_ack(int code, int cnt, QVector<quint32> uid);
    void signal_p2p_msg(uint src_uid, QByteArray con);
    void signal_p2all_msg(uint src_uid, QByteArray con);
    void signal_get_classing_user_ack(int code, int uid);
    void signal_p2all_msg_ack(uint src_uid, QByteArray con);
    void signal_ss_set_scene(int scene);
    void signal_set_scene_ack(int code);
    void signal_get_scene_ack(int scene);
    void signal_ss_set_video_mode(int mode, int cnt, QVector<user_media_t> um);
    void signal_get_video_mode_ack(int mode, int cnt, QVector<user_media_t> um);
    // A stream the library would not start yet; queued, so the window has taken it first.
    void signal_GetVideoStreamAgain(user_media_t umt);

public slots:
    void slot_SelfAddComplete() override;
    void slot_UserEnterRoomComplete(int userId) override;
    void slot_GetUserInfoComplete(int userId) override;
    void slot_PButtonAllDown_clicked() override;
    void slot_AuthorizeOperate(int UserId, bool IfAllow) override;
    void slot_wu_RevokePromote(int cjuId, bool bl) override;
    void slot_wu_Reward(WidgetUser *wu) override;
    void slot_wu_Delete(WidgetUser *wu) override;
    void slot_wu_Forbid(WidgetUser *wu, bool bl) override;
    // DialogClassroomMembers.cpp: the platform's answers to the row operations.
    void slot_wu_Delete_reply(QJsonObject obj, void *);
    void slot_wu_Forbid_reply(QJsonObject obj, void *);
    void slot_wu_RevokePromote_reply(QJsonObject obj, void *);
    void slot_wu_Reward_reply(QJsonObject obj, void *data);
    void slot_PButtonClose_clicked();
    void slot_rejectClassroom();
    void slot_SelfLogin();
    void slot_SelfLogin_reply(QJsonObject obj, void *);
    void slot_ending_requested();

    void slot_connect2mcu_state(int state);
    void slot_disconnect_from_mcu();
    void slot_user_enter_room(int user_id, int media_type);
    void slot_user_leave_room(int uid);

    void slot_sendMcuMsg(QJsonObject obj, QString RecvUId = QStringLiteral("*"));
    void slot_p2p_msg(uint src_uid, QByteArray con);
    void slot_p2all_msg(uint src_uid, QByteArray con);
    void slot_p2all_msg_ack(uint src_uid, QByteArray con);
    void slot_McuMsgArrived(QJsonObject obj);

    void slot_PButtonStartClass_clicked(bool bl);
    void slot_PButtonStartClass_reply(QJsonObject obj, void *);
    void slot_StopClass_reply(QJsonObject obj, void *);
    void slot_StopTempClass_reply(QJsonObject obj, void *);
    void slot_Heartbeat_reply(QJsonObject obj, void *);
    void slot_start_class_ack(int code);
    void slot_stop_class_ack(int code);
    void slot_ss_start_class(int uid, int scene);
    void slot_ss_stop_class(int uid);
    void slot_get_class_state_ack(int state, int scene);
    void slot_get_classing_user_ack(int code, int uid);
    void slot_get_scene_ack(int scene);
    void slot_StartClass(int RoomId, int LessId, QString RoomName, bool Temporary, bool CourseCalss);
    void slot_StopClass(int RoomId, int LessId, QString RoomName, bool Temporary, bool CourseCalss);
    void slot_THeartbeat_timeout();
    void slot_tDuration_timeout();

    void slot_new_media_coming(int user_id, int media_type);
    void slot_close_media(int user_id, int media_type);
    void slot_video_data();
    // DialogClassroomMediaControl.cpp
    void slot_VideoOpen(int UserId, int VideoType, bool IsSelf = false) override;
    void slot_VideoClose(int UserId, int VideoType, bool IsSelf = false) override;
    void slot_AudioInOpen(int UserId) override;
    void slot_AudioInClose(int UserId) override;
    // The buttons of the strip tiles.
    void slot_PButtonMTSVOC_clicked(int UserId, bool bl);
    void slot_PButtonMTSAOC_clicked(int UserId, bool bl);
    void slot_PButtonMTSSQOC_clicked(int userId, bool bl);
    void slot_PButtonMTSTrophy_clicked(int UserId);
    void slot_GetVideoStreamAgain(user_media_t umt);
    void slot_PButtonHandUp_clicked(bool bl);
    void slot_PButtonHandUp_Down();

    // DialogClassroomRights.cpp
    void slot_ss_start_tag(int uid);
    void slot_start_tag_ack(int code);
    void slot_ss_stop_tag(uint uid);
    void slot_stop_tag_ack(int code);
    void slot_get_tag_users_ack(int code, int cnt, QVector<quint32> uid);
    void slot_GraffitiOperateIfEnable(bool IfEnable);
    void slot_bgTeachMode_buttonReleased(int md);
    void slot_set_scene_ack(int code);
    void slot_ss_set_scene(int scene);
    void slot_ss_set_video_mode(int mode, int cnt, QVector<user_media_t> um);
    void slot_get_video_mode_ack(int mode, int cnt, QVector<user_media_t> um);
    void slot_video_data_mp(QImage pix);
    void slot_wm_mouseDoubleClick(WidgetMedia *wm);
    void slot_PButtonLeft_clicked();
    void slot_PButtonRight_clicked();
    void slot_DialogTrophy_rejected();

    // DialogClassroomBoardControls.cpp
    void slot_PButtonSharePicture_clicked();
    void slot_PButtonPen_clicked(bool bl);
    void slot_PButtonWords_clicked(bool bl);
    void slot_PButtonLaser_clicked(bool bl);
    void slot_PButtonBlackWhite_clicked();
    void slot_PButtonScale_clicked(bool bl);
    void slot_PButtonRotate_clicked();
    void slot_PButtonDrag_clicked(bool bl);
    void slot_PButtonPrev_clicked();
    void slot_PButtonNext_clicked();
    void slot_PButtonGo_clicked();
    void slot_PButtonUserList_clicked();
    void slot_PictureIfCanNotOriginal(bool IfCanNotOriginal);
    void slot_TeachingPlanComplete(bool IfCanNotOriginal, bool IfNew);

    // DialogClassroomCommands.cpp
    void slot_room_cmd_msg_received(quint32 roomId, quint32 sendUserId, quint32 code, QJsonObject message);
    void slot_spirit_msg_received(quint32 courseId, QJsonObject message);
    void slot_course_chat_msg_received(quint32 roomId, QDateTime sendTime, quint32 sendUserId, quint32 msgType,
                                       QJsonObject message);
    void slot_402_reply(QJsonObject obj, void *);
    void slot_403_reply(QJsonObject obj, void *);

    // DialogClassroomProbe.cpp
    void slot_findCourseinfoById_reply(QJsonObject obj, void *);

    // DialogClassroomPictures.cpp. `rt` in screen coordinates.
    void slot_Screenshot(QRect rt, bool IfShare, bool IfSave);
    void slot_ClassCutPic();
    void slot_UploadScreenshot_reply(QJsonObject obj, void *data);
    void slot_UploadScreenshot_2_reply(QJsonObject obj, void *);
    void slot_CreateCloudRootFolder_reply(QJsonObject obj, void *);
    void slot_UploadJSJK_reply(QJsonObject obj, void *);
    void slot_UJSJKR_reply(QJsonObject obj, void *);

    // DialogClassroomReports.cpp
    void slot_video_billing_reply(QJsonObject obj, void *);
    void slot_reply_teaching_analysis_msg(QJsonObject obj, void *);
    void slot_reply_commit_pc_class_lesson_info(QJsonObject obj, void *);
    void slot_reply_commit_learning_analysis_info(QJsonObject obj, void *);

    // DialogClassroomSharedMedia.cpp, DialogClassroomDesktopSharing.cpp
    void slot_cloud_share(int type, QString fdfs_path);
    void slot_cloud_share(int roomId, int uiId, QString startFileName, int fileNameCount);
    void slot_play_progress(uint current, uint total, quint64 player);
    void slot_LabelVPStatusChange(quint64 player);
    void slot_PButtonVPPlayPause_clicked(bool checked);
    void slot_PButtonCloseShareVA_clicked();
    void slot_PButtonShareDesktop_clicked();
    void slot_TShareDesktop_timeout();

private slots:
    void slot_init();
    void slot_queryCloudList_reply(QJsonObject obj, void *);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // DialogClassroom.cpp
    void connectLinkSignals();
    void selectDevices();
    void leaveRoomWithMessage();
    void closeClassroom(bool isRemoved);
    void showAgainUnlessLeft();
    bool ask(const QString &text, const QString &okCaption, const QString &cancelCaption);
    void leaveClassroom();
    void endLink();
    // DialogClassroomStyle.cpp
    void applyStyle();
    void setStartState();
    void setBackground(bool isStaff);
    // DialogClassroomLink.cpp
    void sendStartCard(int enteringUserId);
    void handBackFrame(unsigned char *data);
    static QByteArray copyOf(const char *con, unsigned con_len);
    // DialogClassroomMessages.cpp
    void receiveMessage(const char *path, uint src_uid, const QByteArray &con);
    void onHandUp(const QJsonObject &obj);
    void onAssistantRole(const QJsonObject &obj);
    void onOperateGranted(const QJsonObject &obj);
    void onTrophy(const QJsonObject &obj);
    void onClassStateRequest(const QJsonObject &obj);
    void onClassState(const QJsonObject &obj);
    void onMediaAnnouncement(const QJsonObject &obj);
    void mcu_312_dispose(int scene);
    // DialogClassroomClass.cpp
    int startScene() const;
    bool isOwnClassRunning() const;
    int ownIdentity() const;
    void showStartControls(bool isShown);
    void setStartButton(bool isChecked);
    void placeHandUpPanel();
    void takeOwnClass();
    void resumeOwnClass();
    void buildTopMedia();
    void showNoClassControls();
    void stopAllStreams();
    void endOwnClassLocally();
    void sendClassCard(const QString &option, int RoomId, int LessId, const QString &RoomName, bool Temporary,
                       bool CourseCalss);
    bool askToKeepRecording();
    void uploadMonitoringPicture();
    // DialogClassroomMedia.cpp
    void ChangeTopMedia();
    void SetWidgetMediaAllDisplay();
    void StopVideoStream(int userId, int mediaType);
    void StartWMVideoStream(WidgetMedia *tile, int userId, int mediaType);
    void insertMediaKey(int userId, int mediaType);
    void showScreenShare(int userId);
    void closeCamera(int userId, int mediaType, WidgetUser *row);
    void closeScreenShare(int userId);
    void refreshMediaArea();
    static QString mediaKey(int userId, int mediaType);
    // DialogClassroomMediaControl.cpp
    void connectMediaControl();
    bool mayChangeMedia(const char *path, int UserId, int mediaType, bool IsSelf, bool isOpen);
    void putBackMediaState(int UserId, int mediaType, bool isOpen);
    void requestMedia(const char *path, int UserId, int mediaType, bool IsSelf, bool isOpen, const char *failure);
    bool isOwnStaff() const;
    void retryVideoStream(int userId, int mediaType);
    // The strip tiles of a user's cameras (types 1, then 8) follow the member row.
    void SetWMAuthorizeChecked(int UserId, bool bl);
    void SetWMVideoChecked(int UserId, bool bl);
    void SetWMAudioChecked(int UserId, int state);
    void forStripTilesOf(int userId, const std::function<void(WidgetMedia *)> &apply) const;
    // DialogClassroomMembers.cpp
    MemberOperationRules::Classroom memberOperationClassroom() const;
    // Whether the own user may operate on the row; a refusal is logged under `path`.
    bool mayOperateOn(const char *path, MemberOperationRules::Operation operation, const WidgetUser *wu) const;
    QString rowName(int userId) const;  // empty without a row
    // A member command of the course room about `userId`.
    void sendMemberCommand(int code, int userId, const QString &content);
    // DialogClassroomRights.cpp
    void connectRightSignals();
    void markHolder(int userId, bool isHolder);
    QList<QWidget *> boardTools() const;
    void hideOperatorTools();
    void showOperatorTools();
    void showHolderPictureTools();
    void releaseBoardDrag();
    // DialogClassroomBoardControls.cpp
    void connectBoardControls();
    bool isOperator() const;
    void sendPageCommand(int page);
    void showPageControls(int curPage, int totalPages);
    // DialogClassroomCommands.cpp
    void connectChatSignals();
    bool isStaffMember(int userId) const;
    void onMemberRemoved(const QJsonObject &message);
    void onClassroomFrozen();
    void applyStaffChange(const QJsonObject &obj, const QString &failure,
                          void (DialogUserList::*apply)(const QJsonObject &));
    // DialogClassroomScenes.cpp
    void connectSceneSignals();
    void applyScene(SceneTools::Event event, int scene);
    void showSceneBoard(SceneTools::Event event);
    void showSceneTools(const SceneTools::Set &tools);
    void followSceneWithOwnCameras();
    void stopTeachingStreams();
    void mirrorVideoMode(const QVector<user_media_t> &um, int cnt, bool isAnswer);
    // DialogClassroomReports.cpp
    // Bills the period that ends now; a forced logout's billing closes the window.
    void SendVideoBilling(bool afterSceneChange, bool isForcedLogout = false);
    int GetVideoBillingType(bool afterSceneChange) const;
    // The own ordinary class ended: its three reports, then the statistics start afresh.
    void reportClass();
    void resetClassStatistics();
    void commitTeachingAnalysis();
    void commitLessonInfoByPc();
    void commitLearningAnalysisPara();
    StudentClassStatistics studentRecord(const WidgetUser &row) const;
    QDateTime lessonBegin() const;
    QDateTime lessonEnd() const;
    int secondsSinceClassStart() const;
    // DialogClassroomMediaArea.cpp
    void connectTile(WidgetMedia *tile);
    MediaStrip mediaStrip() const;
    QStringList stripKeys() const;
    void refillStrip(const QStringList &keys);
    void SetMediaBottomDisplay();
    void RecoveryVideoBottom();
    void DisposeWidgetDrag();
    void DisposeWidgetMediaDrag(WidgetMedia *wm);
    bool isDragAllowed(const QMouseEvent *event) const;
    bool takeDragged();
    void finishDrag();
    void compactTeachingWindows();
    void rebuildTeachingKeys();
    void giveStream(WidgetMedia *window, int userId, int mediaType);
    void moveToVacantTile(WidgetMedia *window);
    int occupiedTeachingWindows() const;
    void showTrophyTip(const QJsonObject &obj);
    // DialogClassroomSharedMedia.cpp, DialogClassroomDesktopSharing.cpp
    void connectSharing();
    // A shared file is sent as the screen stream, playing or not (the capture timer runs
    // without the desktop overlay).
    bool isMediaShared() const;
    void stylePlayerBar();
    bool startScreenStream(const char *path, bool keepsPlayerPage);
    void showPlayerBar(int type);
    void startPlayer(const QString &path);
    void deletePlayer();
    void endPlayback(const QString &statusIfLoading);
    void seekAt(const QMouseEvent *event);

    std::unique_ptr<Ui::DialogClassroom> ui;
    ClassroomJoinInfo m_JoinInfo;  // its lesson follows the start cards of other members' classes
    const RtlinkFactory m_LinkFactory;  // the link ends as it was made
    QString m_McuIp;
    int m_McuPort = 0;
    QString m_RoomName;
    int m_MediaType = 0;
    // Set on the GUI thread once Rtlink::create returned; read by the library's threads.
    std::atomic<Rtlink *> m_pRtlink{nullptr};
    QStringList m_PendingMediaKeys;
    // Streams the library refused to start while a window shows them: attempts so far.
    QHash<QString, int> m_VideoStreamRetries;

    // The remote frame queue, filled by the library's threads and emptied by the GUI.
    QQueue<VideoFrame> m_VideoFrames;
    // Frames pushed out of a full queue before the link was known, handed back once it is.
    std::vector<unsigned char *> m_FramesWithoutLink;
    bool m_IsTearingDown = false;  // from now on frames go straight back
    QMutex m_VideoFrameMutex;      // guards the three above
    std::atomic<bool> m_ClassStarted{false};

    QTimer tDuration;
    QTimer TRecord;
    QTimer THeartbeat;
    QTimer TShareDesktop;

    int m_Scene = 1;
    QList<int> m_SceneHistory{1};
    QDateTime m_ClassStart;
    int m_ClassSeconds = -1;
    int m_BilledSeconds = 0;
    int m_PeakOnline = -1;
    int m_MonitoringCount = 0;
    QStringList m_MediaKeys;
    QList<WidgetMedia *> m_TopMedia;  // the strip tiles in layout order

    // Scenes and the media area.
    QList<WidgetMedia *> m_TeachingWindows;  // WMediaTeaching1 … 4
    QStringList m_TeachingKeys;  // the teaching layout the runner arranged last
    WidgetMedia *m_WidgetMediaDrag = nullptr;
    int m_TileWidth = -1;
    std::unique_ptr<ThreadVideoDisplay> m_pThreadVideoDisplay;
    // Shared media: the player while one plays, numbered so that a report or a loading
    // check of a player gone meanwhile is told apart; the last resource started.
    movie_deck *m_pMovieDeck = nullptr;
    std::atomic<quint64> m_PlayerNumber{0};
    int m_SharedType = -1;
    QString m_SharedPath;
    std::unique_ptr<DialogDesktopSharing> m_pDesktopSharing;  // the pen overlay, hidden between shares
    std::unique_ptr<DesktopGrab> m_pDesktopGrab;  // while the desktop is shared
    DialogTrophy *m_pDialogTrophy = nullptr;
    QList<QJsonObject> m_TrophyQueue;  // rewards waiting while one is on show

    // Class statistics and the class-end reports (DialogClassroomReports.cpp).
    ClassStatistics m_Statistics;
    QList<StudentClassStatistics> m_StudentRecords;
    int m_TeacherClassSeconds = 0;
    int m_QuestionsAsked = 0;
    double m_RightAnswers = 0;

    DialogUserList *m_pUserList = nullptr;

    // DialogClassroomPictures.cpp
public:
    // The cloud folders' nfrId; -1 until known.
    int screenshotFolderId() const { return m_ScreenshotFolderId; }
    int recordFolderId() const { return m_RecordFolderId; }
    // Whether a recording or broadcast object of the centre exists now.
    bool hasCentreObject() const;

private:
    void rememberFolder(const QString &name, int nfrId);
    QString saveScreenshot(const QRect &rt) const;
    void fileScreenshot(const QString &path);
    // The record an upload was given as its user data; null for anything else.
    std::unique_ptr<CloudRootFolders::Screenshot> takeScreenshotUpload(void *data);
    int m_ScreenshotFolderId = -1;
    int m_RecordFolderId = -1;
    bool m_CutForChat = false;  // the screenshot being taken goes to the classroom chat
    std::vector<std::unique_ptr<CloudRootFolders::Screenshot>> m_ScreenshotUploads;
    // The selection running now freezes the screen for its shot, and forgets it after.
    void freezeScreen(ScreenshotSelection &selection);
    void thawScreen(ScreenshotSelection &selection);
    ScreenshotSelection *m_pRunningSelection = nullptr;  // null between shots
    // DialogClassroomRecording.cpp
public slots:
    void slot_CBoxRecord_clicked(bool checked);
    void slot_CBoxByPass_clicked(bool checked);
    void slot_getRbuIpAndPort_lx_reply(QJsonObject obj, void *);
    void slot_queryDetail_reply(QJsonObject obj, void *);
    void slot_getRbuIpAndPort_zb_reply(QJsonObject obj, void *);
    void slot_CBoxByPass_reply(QJsonObject obj, void *);
    void slot_CBoxByPassClickedFalse_reply(QJsonObject obj, void *);
    // A status of the centre object; isCurrent is false for one discarded while it stored
    // a recording.
    void slot_record_msg(int t, bool isCurrent);
    void slot_TRecord_timeout();
    void slot_DialogRecordUpload_SendDescribePrice(QString SName, QString SDescribe, double DPrice);
    void slot_delete_center_media();
    void slot_PButtonShareQQ_clicked();

private:
    void connectRecording();
    bool createCentreMedia();
    void deleteCentreMedia();
    // The recording or broadcast ends as "是" to "是否保存录像？" ends it: described.
    void endRecordingAsked();
    // The recording and the broadcast end without being described; the file stays.
    void endRecordingUntold();
    void recordingOff(const QString &name);
    void restoreBox(QCheckBox *box);
    // True, and the box enabled, when a reply to the box's request comes too late to act.
    bool isTooLateFor(QCheckBox *box);
    // A failed reply to a box's request: its text shown and the click undone. True when
    // the reply failed.
    bool isUndoneByFailure(const QJsonObject &reply, const QString &networkText, QCheckBox *box);
    // The recording centre's address from a getRbuIpAndPort reply.
    void takeCentreAddress(const QJsonObject &reply);
    void showLiveAddress(const QImage &qr);
    static void showRecordingTip(const QString &text, int closeMs = 2000);

    std::unique_ptr<CentreMediaHolder> m_pCentreMedia;
    bool m_IsCentreConnected = false;
    QString m_RbuIp;
    int m_RbuPort = 0;
    QString m_PushAddress;   // holds the stream key: never logged
    QString m_WatchAddress;
    QDateTime m_RecordStart;  // invalid while the centre object has recorded nothing
    DialogRecordUpload *m_pDialogRecordUpload = nullptr;  // a child, hidden between runs

    // DialogClassroomProbe.cpp
public:
    QDateTime openTime() const { return m_OpenTime; }

private:
    void GetNetStatus();
    std::unique_ptr<NetworkProbe> m_pNetworkProbe;  // made at the first tick of the class clock
    // A temporary class closes 15 minutes after it: the window's construction, or the
    // platform's `tempOpenTime` once that arrives (invalid when it cannot be read).
    QDateTime m_OpenTime;

    // DialogClassroomPopups.cpp
public:
    // The chat dialog while the chat button runs it; null otherwise.
    DialogCourseChat *courseChat() const { return m_pCourseChat.get(); }

public slots:
    void slot_PButtonCutHide_clicked();
    void slot_PButtonCutNormal_clicked();
    void slot_PButtonCloudShareVA_clicked();
    void on_PButtonAnswer_clicked();

private:
    void connectPopups();
    void showToolPopups(QObject *watched);
    void applyPopups(const ToolPopups::Change &change, const QAbstractButton *hoveredButton);
    void runScreenshot(bool isMinimized);
    void shareChatPicture(const QString &picturePath, int uploaderId);
    // Follows the own row's forbid button while the chat runs.
    void applyChatLock();
    std::unique_ptr<DialogScreenshot> m_pDialogScreenshot;  // run by both cut buttons
    bool m_CutMinimized = false;  // the window was minimised for the shot being taken
    bool m_IsLeft = false;  // the window's modal run was ended: nothing shows it again
    bool m_IsLoggedOut = false;  // the account logged in elsewhere: the home window stays closed
    std::unique_ptr<DialogCourseChat> m_pCourseChat;

    // DialogClassroomAnswerCards.cpp
public:
    // The answer-card button: the teacher's card on a picture of the board.
    void on_PButtonTTAnswerMachine_clicked();
    // Writes the board's picture for a question; its path.
    QString GetAnswerPicture();
    // The last question the window took from the room (type 0 before the first).
    const DialogStudentAnswer::Question &currentQuestion() const { return m_CurrentQuestion; }

public slots:
    void slot_answer_chat_msg_received(quint32 roomId, quint32 sendUserId, quint32 questionId, quint32 msgType,
                                       QJsonObject obj);
    void slot_receive_device_teacher_set_answer(QString strAnswer);
    void slot_AnswerReceive(int UserId, QString UserAnswer);
    void slot_reply_commit_students_answer(QJsonObject obj, void *);
    void on_PButtonCloud_clicked();

private:
    void connectAnswerCards();
    void disconnectAnswerCards();
    void takeQuestion(const DialogStudentAnswer::Question &question);
    void endKeypadQuestion(int roomId, int sendUserId);
    void answerOnCard(const DialogStudentAnswer::Question &question);
    bool hasKeypadStation() const;
    void saveKeypadAnswers();
    // Runs a card modally as the window's answer card; its result, or -1 when the window
    // went meanwhile.
    int runAnswerCard(QDialog &card);

    DialogStudentAnswer::Question m_CurrentQuestion;
    AnswerSheet m_KeypadAnswers;  // of KeypadAnswerRecord, for another member's question
    QPointer<QDialog> m_pAnswerCard;  // while a card runs; not owned
};
