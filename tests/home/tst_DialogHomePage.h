#pragma once

// The home window's test fixture, shared by its two test sources.

#include "account/AnswerCourseList.h"
#include "account/DialogLogin.h"
#include "account/StoredTicket.h"
#include "account/FormPersonalProfile.h"
#include "chat/FormChat.h"
#include "classroom_tools/DialogEquipmentTesting.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/ConfigureManage.h"
#include "core/DataCenter.h"
#include "core/DialogTip.h"
#include "core/ForOneLogin.h"
#include "core/LoginState.h"
#include "core/PlatformApi.h"
#include "core/PlatformRequest.h"
#include "core/Singleton.h"
#include "core/WindowMask.h"
#include "courses/WidgetCourse.h"
#include "courses/WidgetCourseListItem.h"
#include "courses/WidgetSearchCourseList.h"
#include "home/AnswerRowList.h"
#include "home/DialogHomePage.h"
#include "home/WidgetCourseLeft.h"
#include "home/WidgetMenu.h"
#include "social/DialogFriend.h"
#include "social/DialogMoveInOut.h"
#include "social/DialogNewsCenter.h"
#include "social/WidgetFriend.h"
#include "social/WidgetSearchFriend.h"
#include "vz8msgs.h"

#include "FakeMessageServer/FakeMessageServer.h"
#include "FakePlatform/FakePlatform.h"
#include "SimDataSet.h"
#include "SimServices.h"

#include "HomeWorld.h"

#include "FakePicker.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>

#include <memory>

template <typename Row>
inline Row *rowOf(QWidget *home, int id, int (Row::*idOf)() const)
{
    for (Row *row : home->findChildren<Row *>()) {
        if ((row->*idOf)() == id)
            return row;
    }
    return nullptr;
}

inline QString badgeOf(QWidget *row)
{
    auto *badge = row->findChild<QLabel *>("LabelUnread");
    return badge->isHidden() ? QString() : badge->text();
}

inline QString currentPage(QWidget *home, const char *stack)
{
    return home->findChild<QStackedWidget *>(stack)->currentWidget()->objectName();
}

// Nothing but the room connection of a second user of the message server.
struct Silent : vz8msg::msg_observer
{
    void recieved_msg(const char *, unsigned int, unsigned int) override {}
    void connect2msgs_state(int) override {}
    void disconnect_from_msgs() override {}
};

// The student 1002 in a room of the message server, logged in with a ticket of its own.
inline vz8msg::vz8msgs *studentSession(FakeMessageServer &server, Silent *observer, unsigned int roomId)
{
    vz8msg::vz8msgs::set_ticket(1002, server.issueTicket(1002).constData());
    return vz8msg::vz8msgs::create(observer, 1002, roomId, "127.0.0.1", server.port());
}

// A text message of the student 1002: to the teacher 1001 in the friend room, to
// everyone in a course room.
inline int sendAsStudent(vz8msg::vz8msgs *session, int roomId, const QString &text, const QString &uuid)
{
    const bool isFriendChat = roomId == FriendRoomId;
    const QJsonObject message{{"content", text},
                              {"msgSendTime", "2026-12-17 08:00:00"},
                              {"reviceUserId", isFriendChat ? "1001" : ""},
                              {"roomId", QString::number(roomId)},
                              {"sendUserId", "1002"},
                              {"sendUserImg", ""},
                              {"sendUsername", "李同学"},
                              {"sendUserRole", "*"},
                              {"typeId", "0"},
                              {"uuid", uuid}};
    return session->send(QJsonDocument(message).toJson(QJsonDocument::Compact).constData(),
                         isFriendChat ? "1001" : "*");
}


// The teacher 1001 of the simulator's seed logs in: friends 1002 (two unread messages)
// and 1003 (one), courses 2001 (three unread) and 2002 (none), two unread notices, a
// certified online school and twelve users to find.
class tst_DialogHomePage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsSeededListsWithUnreadCounts();
    void friendMessageRaisesUnreadUnlessItsChatIsOpen();
    void courseMessageRaisesUnreadUnlessItsChatIsOpen();
    void navigationShowsEveryPage_data();
    void navigationShowsEveryPage();
    void returnInCourseFindSearches_data();
    void returnInCourseFindSearches();
    void escapeLeavesWindowOpen();
    void newsCentreReloadsOnlyForNewNotices();
    void showPageByName_data();
    void showPageByName();
    void amountsShowTwoDecimals_data();
    void amountsShowTwoDecimals();
    void balanceChangeRefreshesBalanceAndIncome();
    void reLoginKeepsTheTicketSealed_data();
    void reLoginKeepsTheTicketSealed();
    void logoutShowsNewLoginWithoutAutomaticLogin();
    void loginElsewhereClosesWindow();
    void forcedLogoutEndsOpenModalDialog_data();
    void forcedLogoutEndsOpenModalDialog();
    void settingsRunDeviceTestAndDeleteIt();
    void personalProfilePageDimsAndRedrawsHead();
    void friendMenuOpensAtPointerForFriendsOnly();
    void removingFriendAsksFirst_data();
    void removingFriendAsksFirst();
    void menuDialogsDimWindow_data();
    void menuDialogsDimWindow();
    void userSearchPagesByPlatform();
    void courseSearchPagesByPlatformNotByCards();
    void coreFailuresShowInWindow_data();
    void coreFailuresShowInWindow();
    void returnWhileFirstPageLoadsStartsNoSecondSearch();
    void closingEndsWithTheMessageCentre();
    void acceptedFriendRequestOpensTheNewFriendsChat_data();
    void acceptedFriendRequestOpensTheNewFriendsChat();
    void acceptedFriendRequestWithANumberIdNamesNobody();
    void friendDeletedElsewhereRebuildsTheList();
    void rebuildPutsTheEnteredCourseFirst();
    void createdCourseIsAppended();
    void courseMadeOnTheCreationPageShowsInBothLists();
    void courseJoiningTwiceGetsOneRow();
    void leavingTheLastCourseShowsThePlaceHolders();
    void deletedCourseLeavesTheAnswerList();
    void membersAskedBeforeTheLoginsCourseListShow();
    void courseJoinedLaterShowsItsMembers();

private:
    void clickButton(const char *name);
    void openFriendMenu(int friendId);
    bool isDimmed() const;
    QList<FakeRequest> requestsOf(const QString &method) const;
    // Waits for the answer to a request sent now, and so for those sent before it.
    static bool roundTrip();

    SimDataSet m_seed;
    FakePlatform m_platform;
    FakeMessageServer m_messages;
    std::unique_ptr<SimServices> m_services;
    QPointer<DialogHomePage> m_home;
};
