#pragma once

#include "chat/ChatActions.h"
#include "core/DataCenter.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QWidget>

class ChatMessageView;
class ClassOutScreenshot;
class DownloadZt;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class UploadZt;

// The chat page of the home window: one friend chat (room 888) or course chat (the
// course's room) at a time, with its history, the editor and its tools and, in course
// chats, the member panel. One class over several files: this one opens chats and
// receives, FormChatForm builds the form, FormChatSending sends, FormChatScreenshot
// cuts screenshots and files them on the cloud disk, FormChatMembers holds the menus,
// the member panel and the temporary classroom. Rows, recall and removal, sending and
// the message actions are shared with the classroom chat dialog (ChatMessageView,
// ChatActions).
class FormChat : public QWidget
{
    Q_OBJECT
public:
    enum ChatType { NoChat = 0, FriendChat = 1, CourseChat = 2 };
    static constexpr int kMaxInputLength = 200;
    static constexpr int kHistoryPageRows = 10;

    explicit FormChat(QWidget *parent = nullptr);
    ~FormChat() override;

    // Opens the chat of that kind and id unless it is open already; NoChat closes it.
    void switchChat(int chatType, int targetId);
    bool isCurrentChat(int chatType, int targetId) const;
    // Empties the page when the open chat has that id, whatever its kind.
    void closeChatIfCurrent(int targetId);
    void StopVoicePlay();

    int chatType() const { return m_nChatType; }
    int targetId() const { return m_nTargetId; }
    const QList<CourseMember> &members() const { return m_listMembers; }
    const QList<CourseMember> &giftReceivers() const { return m_listGiftReceivers; }
    int screenshotFolderId() const { return m_nScreenshotFolderId; }
    ChatMessageView *messageView() const { return m_view; }

    // What the gift dialog chose, sent as a gift message of the open chat; nothing when
    // the receiver is not cached.
    void sendGift(int receiverId, int count, const QString &giftName, int giftId, const QString &giftImage);
    void sendVoice(const QString &path, int seconds);
    void sendPicture(const QString &path);
    // Uploads the screenshot and files it in the "截图" folder.
    void fileScreenshot(const QString &path);
    // The size the cloud disk is told: whole KiB, rounded down; 0 for no file.
    static int screenshotSizeKb(const QString &path);

signals:
    void Signal_ShowMask(bool bState);
    void signal_redirect_friend_chat(int uiId);
    void signal_remove_from_course(int ciId);
    void signal_SelfLogin();

public slots:
    void slot_SelfLogin();
    void slot_voice_stop();

    void slot_friend_chat_msg_received(QDateTime sendTime, uint sendUserId, uint receiverId, uint msgType,
                                       QJsonObject obj);
    void slot_friend_chat_msg_loaded(int friendId, int index);
    void slot_course_chat_msg_received(uint roomId, QDateTime sendTime, uint sendUserId, uint msgType,
                                       QJsonObject obj);
    void slot_course_chat_msg_loaded(int ciId, int index);
    void slot_courseMember_changed(int ciId);
    void slot_courseMembers_loaded(int ciId);
    void slot_courseMember_remove_from_course(int ciId);

    // Menus and members.
    void slot_show_msg_control_menu(QPoint pos);
    void slot_show_member_control_menu(QPoint pos);
    void slot_msg_control_remove();
    void slot_msg_control_recall();
    void slot_show_big_image();
    void slot_save_image();
    void slot_show_profile();
    void slot_add_2_course();
    void slot_remove_friend();
    void slot_remove_from_course();
    void slot_openTempClass_reply(QJsonObject reply, void *);
    void slot_clssrm_enter_finished();

    // Screenshots.
    void slot_cutting_selected(int nIndex);
    void slot_Screenshot(QRect rt, bool IfShare, bool IfSave);
    void slot_queryCloudList_reply(QJsonObject reply, void *);
    void slot_CreateCloudRootFolder_reply(QJsonObject reply, void *);
    void slot_UploadScreenshot_reply(QJsonObject reply, void *record);
    void slot_UploadScreenshot_2_reply(QJsonObject reply, void *);

private slots:
    void on_PButtonMoreChats_clicked();
    void on_PButtonHideNotice_clicked();
    void on_PButtonLock_clicked();
    void on_PButtonClear_clicked();
    void on_PButtonAccurate_clicked();
    void on_PButtonChatSend_clicked();
    void on_TEditWords_textChanged();
    void on_PButtonPicture_clicked();
    void on_PButtonVoice_clicked();
    void on_PButtonGift_clicked();
    void on_PButtonNotice_clicked();
    void on_PButtonCut_clicked();
    void on_PButtonTempClass_clicked();
    void on_pushButtonSearch_clicked();
    void on_lineEditCondition_returnPressed();
    void on_pushButtonClose_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // FormChatForm.cpp
    void buildForm();
    QWidget *buildChatPanel();
    QWidget *buildEditor();
    QWidget *buildToolRow();
    QWidget *buildMemberPanel();
    void createActions();
    void setAccurateLook(bool isOn);

    // FormChat.cpp
    int room() const;
    void connectFriendGroup(bool isOn);
    void connectCourseGroup(bool isOn);
    void applyChatKind(int chatType);
    void applyCourseMembers();
    void reloadChat();
    void receive(const QDateTime &time, int senderId, int type, const QJsonObject &message, bool read);
    void showNotice(const QString &uuid, const QString &text);
    void forgetChat();

    // FormChatMembers.cpp
    void showMembers(const QList<CourseMember> &members);
    void clearMemberRows();
    int selectedMemberId() const;
    void removeSelectedMember();

    // FormChatScreenshot.cpp
    void queryScreenshotFolder();
    void screenshotSent(const QString &source);

    int m_nChatType = NoChat;
    int m_nTargetId = -1;
    QList<CourseMember> m_listMembers;
    QList<CourseMember> m_listGiftReceivers;
    bool m_bScreenshotMode = false;
    QString m_strNoticeUuid;
    bool m_bAccurateView = false;
    ClassOutScreenshot *m_pScreenshot = nullptr;   // owned, no parent; made on first use
    QString m_strScreenshotPath;                   // the screenshot being sent
    ChatActions::Chat m_screenshotChat;            // the chat a screenshot is taken for
    int m_nScreenshotFolderId = -1;

    QAction *m_actRemoveMember = nullptr;
    QAction *m_actManageMembers = nullptr;
    QAction *m_actShowProfile = nullptr;
    QAction *m_actLeaveCourse = nullptr;
    QAction *m_actDeleteMessage = nullptr;
    QAction *m_actRecallMessage = nullptr;
    QAction *m_actShowImage = nullptr;
    QAction *m_actSaveImage = nullptr;

    ChatMessageView *m_view = nullptr;      // child
    ChatActions *m_actions = nullptr;       // child

    // The form's widgets the code drives (children).
    QWidget *m_WidgetNotice = nullptr;
    QLabel *m_LabelNotice = nullptr;
    QPushButton *m_PButtonMoreChats = nullptr;
    QListWidget *m_listWidget = nullptr;
    QPushButton *m_PButtonCut = nullptr;
    QPushButton *m_PButtonNotice = nullptr;
    QPushButton *m_PButtonAccurate = nullptr;
    QPushButton *m_PButtonLock = nullptr;
    QPushButton *m_PButtonTempClass = nullptr;
    QTextEdit *m_TEditWords = nullptr;
    QLabel *m_LabelChatSurplus = nullptr;
    QWidget *m_widgetMsgEditor = nullptr;
    QWidget *m_widgetPanelMember = nullptr;
    QLabel *m_labelTitle = nullptr;
    QLabel *m_labelNumber = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QLineEdit *m_lineEditCondition = nullptr;
    QPushButton *m_pushButtonSearch = nullptr;
    QListWidget *m_listViewMemberList = nullptr;
};
