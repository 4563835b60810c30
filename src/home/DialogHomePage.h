#pragma once

#include "core/HomeWindow.h"
#include "core/SearchPaging.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>

#include <memory>

namespace Ui { class DialogHomePage; }
class FilterDrag;
class DialogEquipmentTesting;
class DialogNewsCenter;
class WidgetMenu;
class WidgetCourseLeft;
class WidgetFriend;
class WidgetUnreadRow;
class WindowMask;
class AnswerRowList;
class QAbstractButton;
class QBoxLayout;
class QLayout;
class QWidget;

// The main window of a logged-in user: courses, the answer area with its friend and
// course lists, chats and searches, the cloud disk and the personal centre. Stored in
// g_pHomePage while it lives, where the other subsystems see it as a HomeWindow; deletes
// itself when closed. Logout and a login elsewhere close it and bring up a new login
// window.
//
// One class over several sources, one concern each: DialogHomePage.cpp (construction,
// session, events), ...Style, ...Account, ...Navigation, ...Courses, ...Friends and
// ...Search; the declarations below follow the same headings.
class DialogHomePage : public HomeWindow
{
    Q_OBJECT
public:
    explicit DialogHomePage(QWidget *parent = nullptr);
    ~DialogHomePage() override;

    // Account: balance, income, online school.
    void ShowBalance(const double &balance) override;
    void UpdateBalance() override;
    void UpdateIncome() override;
    void queryOrganizationDetail();
    // Amount text with exactly two decimals: 12.5 → "12.50".
    static QString amountText(double amount);

    // Navigation: opens a page of the personal centre by name, "PersonalProfile" or
    // "MyCoupon"; shows the unread-notice dot.
    void ShowPage(const QString &pageName) override;
    void ShowReadFlag() override;

public slots:
    void slot_init();

    // Account.
    void slot_load_head_img() override;
    void slot_video_billing_reply(QJsonObject obj, void *) override;
    void slot_enter_recharge_centre() override;
    void slot_SelfLogin();
    void slot_PButtonLoginOut_clicked();

    // Navigation.
    void slot_ShowMarkDialog_clicked(bool bState) override;
    void slot_PButtonCourse_clicked();
    void slot_PButtonAnswer_clicked();
    void slot_PButtonCourseCalendar_clicked();
    void slot_PButtonCourseList_clicked();
    void slot_PButtonCreateCourse_clicked();
    void slot_PButtonBackCourse_clicked();
    void slot_player_return();
    void slot_authorize_success(int courseIndex);

    // Courses of the answer area.
    void slot_wcl_checked(int CourseId);
    void slot_update_couse_list(int nCourseId) override;
    void slot_course_answer_list_added(int ciId) override;
    void slot_remove_from_course(int ciId);
    void slot_course_deleted(int ciId);
    void slot_AddCourse(QJsonObject obj);
    void slot_update_calendar_Course();
    void slot_PButtonAnswerCourse_clicked();

    // Friends.
    void slot_wf_checked(int FriendId) override;
    void slot_wf_contextmenu(int FriendId);
    void slot_PButtonGoodFriend_clicked();
    void slot_friend_removed(int friendId);
    void slot_WidgetNews_deleteFriend(int nFriendId);
    void slot_WidgetNews_FriendAdd(int FriendId);
    void slot_news_chat_msg_received(QJsonObject obj);
    void slot_redirect_friend_chat(int uiId) override;
    void slot_update_friend_list(int) override;

    // Searches of the answer area.
    void slot_PButtonAnswerFind_clicked();
    void slot_PButtonMoreFriends_clicked();
    void slot_PButtonMoreCourses_clicked();

private slots:
    // Account.
    void slot_update_balance();
    void slot_get_coupon();
    void slot_reply_update_income_finished(QJsonObject obj, void *);
    void slot_reply_update_balance(QJsonObject obj, void *);
    void slot_queryNotReadCount_reply_finished(QJsonObject obj, void *);
    void slot_getDetailById_finished(QJsonObject obj, void *);

    // Navigation.
    void on_PButtonCloud_clicked();
    void on_PButtonFind_clicked();
    void on_PButtonNews_clicked();
    void on_PButtonSet_clicked();
    void on_PButtonInvite_clicked();
    void on_pushButtonHead_clicked();
    void on_pushButtonPersonalProfile_clicked();
    void on_pushButtonRechargeCenter_clicked();
    void on_pushButtonMyOrder_clicked();
    void on_pushButtonMyBill_clicked();
    void on_pushButtonWithdraw_clicked();
    void on_pushButtonMyCoupon_clicked();
    void on_pushButtonMyOnlineSchool_clicked();
    void on_pushButtonRechargeShort_clicked();
    void on_pushButtonWithdrawShort_clicked();
    void on_SWidgetAnswer_currentChanged(int index);
    void on_SWidgetRightBottom_currentChanged(int index);

    // Courses.
    void slot_GetCoursesLeft_reply(QJsonObject obj, void *);
    void slot_UpdateCouse_reply(QJsonObject obj, void *);
    void slot_reply_course_answer_list_added(QJsonObject obj, void *);
    void slot_queryStudentListByCiId_finished(QJsonObject obj, void *);
    void slot_QueryCourseChatRecord_reply(QJsonObject obj, void *);
    void slot_course_chat_msg_received(uint roomId, QDateTime sendTime, uint sendUserId, uint msgType,
                                       QJsonObject obj);
    void slot_room_cmd_chat_msg_received(uint roomId, uint sendUserId, uint msgType, QJsonObject obj);
    void on_CBoxCourseStatus_currentIndexChanged(const QString &text);
    void on_CBoxCourseType_currentIndexChanged(const QString &text);

    // Friends.
    void slot_GetFriends_reply_finished(QJsonObject obj, void *);
    void slot_UpdateFriend_reply_finished(QJsonObject obj, void *);
    void slot_QueryFriendChatRecord_reply(QJsonObject obj, void *);
    void slot_AddFriendChatRecord_reply(QJsonObject obj, void *);
    void slot_WidgetNews_FriendAdd_reply(QJsonObject obj, void *);
    void slot_friend_chat_msg_received(QDateTime sendTime, uint sendUserId, uint receiverId, uint msgType,
                                       QJsonObject obj);

    // Searches.
    void slot_UsersFind_reply(QJsonObject obj, void *search);
    void slot_PButtonMoreFriends_reply_finished(QJsonObject obj, void *search);
    void slot_CoursesFind_reply(QJsonObject obj, void *search);
    void slot_PButtonMoreCourses_reply(QJsonObject obj, void *search);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    using ReplySlot = void (DialogHomePage::*)(QJsonObject, void *);

    // One search of the answer area: what it asks, where its results go, and its
    // paging, which alone decides whether more pages remain.
    struct Search
    {
        const char *pathWord = nullptr;
        const char *service = nullptr;
        const char *method = nullptr;
        // The key of the search text on the first page and on later ones (the course
        // search names it differently there); left out when the text is empty. Later
        // pages carry the first page's text, so the pages shown belong to one search.
        const char *textParam = nullptr;
        const char *laterTextParam = nullptr;
        ReplySlot firstPageReply = nullptr;
        ReplySlot nextPageReply = nullptr;
        QWidget *resultsPage = nullptr;
        QBoxLayout *results = nullptr;     // the results, then the "more" button
        QWidget *resultsContents = nullptr;
        int resultHeight = 0;
        QAbstractButton *moreButton = nullptr;
        QString startText;                 // the "more" button's text while the first page loads
        QString moreText;                  // ... and while pages remain
        SearchPaging paging;
    };

    // Construction and session.
    void setupForm();
    void connectPages();
    void connectChatClient();
    void startSession();
    void joinRoom(int roomId);

    // Style.
    void applyStyle();
    void buildButtonGroups();

    // Account.
    void sendReLogin();

    // Navigation.
    void showPersonalPage(QWidget *page, QAbstractButton *menuButton);
    // Opens the chat in the answer area, bringing the area up with `tab` checked.
    void openChat(int chatType, int targetId, QAbstractButton *tab, QWidget *listPage);
    void clearSearchFields();
    // The calendar in front, with the tools of the course list put away.
    void showCourseCalendar();
    void showPlaceHolders();
    void showListTab(QWidget *listPage, const QString &findPlaceholder);

    // Courses.
    WidgetCourseLeft *addCourseRow(const QJsonObject &course);
    void queryCourseMembers(int ciId);
    void queryCourseChatRecords(int ciId);
    void storeCourseChatRecord(const QJsonObject &record);

    // Friends, and what both left lists share.
    // Opens the chat of the list's top row, or the place holders when the list is empty.
    void selectFirstRow(const AnswerRowList &list, int &currentId, void (DialogHomePage::*select)(int));
    // Counts a message in the row of that id unless its chat is open; the row or null.
    WidgetUnreadRow *countUnread(const AnswerRowList &list, int chatType, int id);
    WidgetFriend *addFriendRow(const QJsonObject &record);
    void connectFriendRow(WidgetFriend *row);
    void fillFriendList(const QJsonObject &reply, bool queryRecords);
    void queryFriendChatRecords(int friendId, void (DialogHomePage::*slot)(QJsonObject, void *));
    void storeFriendChatRecords(const QJsonObject &reply);
    void storeFriendChatRecord(const QJsonObject &record);
    void reloadFriendList();

    // Searches.
    void initSearches();
    void requestSearchPage(Search &search, int page);
    void requestNextSearchPage(Search &search);
    bool acceptSearchReply(Search &search, void *generation, const QJsonObject &obj, const QString &networkFailure);
    void addSearchResult(Search &search, QWidget *result);
    void finishSearchPage(Search &search, const QJsonObject &body);
    void addUserRows(const QJsonObject &body);
    void addCourseCards(const QJsonObject &body, bool connectMask);
    void clearResults(QLayout *layout);

    std::unique_ptr<Ui::DialogHomePage> ui;
    FilterDrag *m_pFilterDrag = nullptr;          // child
    WindowMask *m_pMaskWidget = nullptr;          // child, made on first use
    int m_nCurCourseId = -1;
    int m_nCurFriendId = -1;
    int m_nNewCourseId = -1;
    int m_nNewFriendId = -1;
    QPointer<DialogNewsCenter> m_pNewsCenter;     // no parent; deleted with the window
    bool m_isNewsCenterRunning = false;           // inside its exec()
    QPointer<DialogEquipmentTesting> m_pEquipmentTesting;   // while the settings dialog runs
    WidgetMenu *m_pWidgetMenu = nullptr;          // child
    std::unique_ptr<AnswerRowList> m_friendList;
    std::unique_ptr<AnswerRowList> m_courseList;
    Search m_userSearch;
    Search m_courseSearch;
};
