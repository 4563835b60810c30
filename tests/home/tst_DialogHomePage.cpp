#include "account/DialogLogin.h"
#include "account/StoredTicket.h"
#include "account/FormPersonalProfile.h"
#include "chat/FormChat.h"
#include "classroom_tools/DialogEquipmentTesting.h"
#include "core/ChatClient.h"
#include "core/ConfigureManage.h"
#include "core/DataCenter.h"
#include "core/DialogTip.h"
#include "core/ForOneLogin.h"
#include "core/LoginState.h"
#include "core/PlatformApi.h"
#include "core/Singleton.h"
#include "core/WindowMask.h"
#include "courses/WidgetCourse.h"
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

#include "ModalCloser.h"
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

namespace {

template <typename Row>
Row *rowOf(QWidget *home, int id, int (Row::*idOf)() const)
{
    for (Row *row : home->findChildren<Row *>()) {
        if ((row->*idOf)() == id)
            return row;
    }
    return nullptr;
}

QString badgeOf(QWidget *row)
{
    auto *badge = row->findChild<QLabel *>("LabelUnread");
    return badge->isHidden() ? QString() : badge->text();
}

QString currentPage(QWidget *home, const char *stack)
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

// A text message of the student 1002: to the teacher 1001 in the friend room, to
// everyone in a course room.
int sendAsStudent(vz8msg::vz8msgs *session, int roomId, const QString &text, const QString &uuid)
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

} // namespace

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
    void friendDeletedElsewhereRebuildsTheList();
    void rebuildPutsTheEnteredCourseFirst();
    void createdCourseIsAppended();
    void courseJoiningTwiceGetsOneRow();
    void leavingTheLastCourseShowsThePlaceHolders();

private:
    void clickButton(const char *name);
    void openFriendMenu(int friendId);
    bool isDimmed() const;
    QList<FakeRequest> requestsOf(const QString &method) const;

    SimDataSet m_seed;
    FakePlatform m_platform;
    FakeMessageServer m_messages;
    std::unique_ptr<SimServices> m_services;
    QPointer<DialogHomePage> m_home;
};

void tst_DialogHomePage::initTestCase()
{
    QString error;
    QVERIFY2(m_seed.load(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json", &error),
             qPrintable(error));
    m_services = std::make_unique<SimServices>(m_seed);
    m_services->install(m_platform);
    m_platform.setSignKeyWords(PlatformApi::signKeyWords());
    QVERIFY(m_platform.listen());
    QVERIFY(m_messages.listen());

    g_strServerIp = m_platform.hostAndPort();
    g_strUdsServerIp = m_platform.hostAndPort();
    g_strChatServerHost = "127.0.0.1";
    g_nChatServerPort = m_messages.port();
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    g_pSettings = new QSettings(g_strAppDataPath + "config.ini", QSettings::IniFormat);
    g_pDialogTip = new DialogTip;
    g_nUserId = 1001;
    g_strNickName = "王老师";
    g_strUserPwd = "teacher123";
    g_strHeadImg = "/image/default.png";
    g_dBalance = 500;
    g_dUserIncome = 128.5;
}

void tst_DialogHomePage::init()
{
    m_platform.clearRequests();
    m_home = new DialogHomePage;
    g_pHomePage = m_home;
    m_home->show();
    QTRY_COMPARE(m_home->findChildren<WidgetFriend *>().size(), 2);
    QTRY_COMPARE(m_home->findChildren<WidgetCourseLeft *>().size(), 2);
}

void tst_DialogHomePage::cleanup()
{
    delete m_home;
    delete g_pLoginDialog;
    g_pLoginDialog = nullptr;
    ChatClient::logoutReset();
    DataCenter::clearFriends();
}

void tst_DialogHomePage::clickButton(const char *name)
{
    auto *button = m_home->findChild<QPushButton *>(name);
    QVERIFY2(button, name);
    button->click();
}

void tst_DialogHomePage::openFriendMenu(int friendId)
{
    QCursor::setPos(m_home->pos() + QPoint(300, 200));
    m_home->slot_wf_contextmenu(friendId);
}

bool tst_DialogHomePage::isDimmed() const
{
    auto *mask = m_home->findChild<QWidget *>(WindowMask::kObjectName, Qt::FindDirectChildrenOnly);
    return mask && mask->isVisible();
}

QList<FakeRequest> tst_DialogHomePage::requestsOf(const QString &method) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : m_platform.requests()) {
        if (request.method == method)
            matching.append(request);
    }
    return matching;
}

void tst_DialogHomePage::showsSeededListsWithUnreadCounts()
{
    WidgetFriend *student = rowOf(m_home.data(), 1002, &WidgetFriend::friendId);
    QVERIFY(student);
    QCOMPARE(badgeOf(student), QString("2"));
    QCOMPARE(student->findChild<QLabel *>("LabelMobileNumber")->text(), QString("还有第五题……"));
    QCOMPARE(badgeOf(rowOf(m_home.data(), 1003, &WidgetFriend::friendId)), QString("1"));
    QCOMPARE(badgeOf(rowOf(m_home.data(), 2001, &WidgetCourseLeft::courseId)), QString("3"));
    QCOMPARE(badgeOf(rowOf(m_home.data(), 2002, &WidgetCourseLeft::courseId)), QString());
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsFriend")->height(), 2 * AnswerRowList::kRowHeight);

    QTRY_VERIFY(!m_home->findChild<QLabel *>("labelReadFlag")->isHidden());
    QTRY_COMPARE(m_home->findChild<QLabel *>("labelNiName")->text(), QString("王老师数学网校"));
    QCOMPARE(m_home->findChild<QLabel *>("labelJobCategory")->text(), QString("K12"));
    QCOMPARE(m_home->findChild<QLabel *>("labelBalance")->text(), QString("500.00"));
    QCOMPARE(DataCenter::instance()->friendIds(), QList<int>({1002, 1003}));
    // The newest chat records of every friend and course are preloaded, read.
    QTRY_COMPARE(ChatClient::instance()->chatHistory(FriendRoomId, 1002).size(), 4);
    QTRY_COMPARE(ChatClient::instance()->chatHistory(2001, -1).size(), 4);
}

void tst_DialogHomePage::friendMessageRaisesUnreadUnlessItsChatIsOpen()
{
    Silent silent;
    std::unique_ptr<vz8msg::vz8msgs> student(
        vz8msg::vz8msgs::create(&silent, 1002, FriendRoomId, "127.0.0.1", m_messages.port()));
    WidgetFriend *row = rowOf(m_home.data(), 1002, &WidgetFriend::friendId);
    // The home window's own session and the student's.
    QTRY_COMPARE(m_messages.joinedCount(FriendRoomId), 2);
    QCOMPARE(sendAsStudent(student.get(), FriendRoomId, "第六题呢？", "u-1"), 0);
    QTRY_COMPARE(badgeOf(row), QString("3"));
    QCOMPARE(row->findChild<QLabel *>("LabelLastTime")->text(), QString("08:00"));

    m_home->slot_wf_checked(1002);
    QCOMPARE(badgeOf(row), QString());
    QCOMPARE(sendAsStudent(student.get(), FriendRoomId, "老师在吗？", "u-2"), 0);
    QTRY_COMPARE(row->findChild<QLabel *>("LabelMobileNumber")->text(), QString("老师在吗？"));
    QCOMPARE(badgeOf(row), QString());
    QCOMPARE(badgeOf(rowOf(m_home.data(), 1003, &WidgetFriend::friendId)), QString("1"));
}

void tst_DialogHomePage::courseMessageRaisesUnreadUnlessItsChatIsOpen()
{
    Silent silent;
    std::unique_ptr<vz8msg::vz8msgs> student(vz8msg::vz8msgs::create(&silent, 1002, 2001, "127.0.0.1", m_messages.port()));
    QSignalSpy received(ChatClient::instance(), &ChatClient::signal_course_chat_msg_received);
    WidgetCourseLeft *row = rowOf(m_home.data(), 2001, &WidgetCourseLeft::courseId);
    QTRY_COMPARE(m_messages.joinedCount(2001), 2);
    QCOMPARE(sendAsStudent(student.get(), 2001, "第三题怎么做？", "c-1"), 0);
    QTRY_COMPARE(badgeOf(row), QString("4"));
    QCOMPARE(badgeOf(rowOf(m_home.data(), 2002, &WidgetCourseLeft::courseId)), QString());

    m_home->slot_wcl_checked(2001);
    QCOMPARE(badgeOf(row), QString());
    received.clear();
    QCOMPARE(sendAsStudent(student.get(), 2001, "懂了", "c-2"), 0);
    QVERIFY(received.wait());
    QCOMPARE(badgeOf(row), QString());
}

void tst_DialogHomePage::navigationShowsEveryPage_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("mainPage");
    QTest::addColumn<QString>("topPage");
    QTest::addColumn<QString>("personalPage");
    QTest::newRow("courses") << QStringList{"PButtonCloud", "PButtonCourse"} << "SWRBPageWCC" << "WRTSWLPageWCN" << "";
    QTest::newRow("course list") << QStringList{"PButtonCourseList"} << "SWRBPageCourseList" << "WRTSWLPageWCN" << "";
    QTest::newRow("create course") << QStringList{"PButtonCourseList", "PButtonCreateCourse"} << "SWRBPageWCR"
                                   << "WRTSWLPageCR" << "";
    QTest::newRow("back from creation") << QStringList{"PButtonCreateCourse", "PButtonBackCourse"} << "SWRBPageWCC"
                                        << "WRTSWLPageWCN" << "";
    QTest::newRow("course search") << QStringList{"PButtonFind"} << "SWRBPageSearchCourseList" << "WRTSWLPageWCN" << "";
    QTest::newRow("answer area") << QStringList{"PButtonAnswer"} << "SWRBPageAnswer" << "WRTSWLPageAnswer" << "";
    QTest::newRow("cloud disk") << QStringList{"PButtonCloud"} << "SWRBPageCloudDisk" << "WRTSWLPageCloudDisk" << "";
    QTest::newRow("personal centre") << QStringList{"pushButtonHead"} << "SWRBPagePersonalCenter"
                                     << "WRTSWLPagePersonalCenter" << "pageMyOnlineSchool";
    const QList<QPair<const char *, const char *>> menu{
        {"pushButtonPersonalProfile", "pagePersonalProfile"}, {"pushButtonRechargeCenter", "pageRecharge"},
        {"pushButtonMyOrder", "pageMyOrder"},                 {"pushButtonMyBill", "pageMyBill"},
        {"pushButtonWithdraw", "pageWithdraw"},               {"pushButtonMyCoupon", "pageMyCoupon"},
        {"pushButtonRechargeShort", "pageRecharge"},          {"pushButtonWithdrawShort", "pageWithdraw"}};
    for (const auto &entry : menu)
        QTest::newRow(entry.first) << QStringList{"pushButtonHead", entry.first} << "SWRBPagePersonalCenter"
                                   << "WRTSWLPagePersonalCenter" << entry.second;
}

void tst_DialogHomePage::navigationShowsEveryPage()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, mainPage);
    QFETCH(QString, topPage);
    QFETCH(QString, personalPage);
    for (const QString &name : clicks)
        clickButton(qPrintable(name));
    QCOMPARE(currentPage(m_home, "SWidgetRightBottom"), mainPage);
    QCOMPARE(currentPage(m_home, "SWidgetLeft"), topPage);
    if (!personalPage.isEmpty())
        QCOMPARE(currentPage(m_home, "stackedWidgetPersonalCenter"), personalPage);
}

void tst_DialogHomePage::returnInCourseFindSearches_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("mainPage");
    QTest::addColumn<QString>("searched");
    QTest::newRow("empty") << "" << "SWRBPageWCC" << "";
    QTest::newRow("blanks") << "  " << "SWRBPageSearchCourseList" << "";
    QTest::newRow("text") << " 数学 " << "SWRBPageSearchCourseList" << "数学";
}

void tst_DialogHomePage::returnInCourseFindSearches()
{
    QFETCH(QString, typed);
    QFETCH(QString, mainPage);
    QFETCH(QString, searched);
    auto *find = m_home->findChild<QLineEdit *>("LEditFind");
    auto *results = m_home->findChild<WidgetSearchCourseList *>("SWRBPageSearchCourseList");
    find->setText(typed);
    QTest::keyClick(find, Qt::Key_Return);
    QCOMPARE(currentPage(m_home, "SWidgetRightBottom"), mainPage);
    QCOMPARE(results->searchText(), searched);
}

void tst_DialogHomePage::escapeLeavesWindowOpen()
{
    QTest::keyClick(m_home.data(), Qt::Key_Escape);
    QVERIFY(m_home);
    QVERIFY(m_home->isVisible());
}

void tst_DialogHomePage::newsCentreReloadsOnlyForNewNotices()
{
    auto *dot = m_home->findChild<QLabel *>("labelReadFlag");
    QList<int> reloadsSeen;
    auto openNews = [&]() {
        ModalCloser::whenShown([&](QWidget *modal) {
            reloadsSeen.append(qobject_cast<DialogNewsCenter *>(modal)->reloads());
            modal->close();
        });
        clickButton("PButtonNews");
        QVERIFY(dot->isHidden());
        QVERIFY(!isDimmed());
    };
    // The two unread notices of the start-up count show the dot.
    QTRY_VERIFY(!dot->isHidden());
    openNews();
    openNews();
    m_home->ShowReadFlag();
    openNews();
    QCOMPARE(reloadsSeen, QList<int>({1, 1, 2}));
}

void tst_DialogHomePage::showPageByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("personalPage");
    QTest::addColumn<QString>("menuName");
    QTest::newRow("profile") << "PersonalProfile" << "pagePersonalProfile" << "个人资料";
    QTest::newRow("coupons") << "MyCoupon" << "pageMyCoupon" << "优惠券";
}

void tst_DialogHomePage::showPageByName()
{
    QFETCH(QString, name);
    QFETCH(QString, personalPage);
    QFETCH(QString, menuName);
    m_home->ShowPage("Unknown");
    QCOMPARE(currentPage(m_home, "SWidgetRightBottom"), QString("SWRBPageWCC"));
    m_home->ShowPage(name);
    QCOMPARE(currentPage(m_home, "SWidgetRightBottom"), QString("SWRBPagePersonalCenter"));
    QCOMPARE(currentPage(m_home, "stackedWidgetPersonalCenter"), personalPage);
    QCOMPARE(m_home->findChild<QLabel *>("labelMenuName")->text(), menuName);
}

void tst_DialogHomePage::amountsShowTwoDecimals_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << 3.0 << "3.00";
    QTest::newRow("one decimal") << 12.5 << "12.50";
    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("rounded") << 0.125 << "0.13";
}

void tst_DialogHomePage::amountsShowTwoDecimals()
{
    QFETCH(double, amount);
    QFETCH(QString, shown);
    m_home->ShowBalance(amount);
    QCOMPARE(m_home->findChild<QLabel *>("labelBalance")->text(), shown);
}

void tst_DialogHomePage::balanceChangeRefreshesBalanceAndIncome()
{
    // The start-up detail request has had its answer, so the scripted one goes to the refresh.
    QTRY_COMPARE(m_home->findChild<QLabel *>("labelNiName")->text(), QString("王老师数学网校"));
    auto *balance = m_home->findChild<QLabel *>("labelBalance");
    auto *income = m_home->findChild<QLabel *>("labelUserIncome");
    // The first income text is the short form; a refresh shows two decimals.
    QCOMPARE(income->text(), QString("128.5"));
    m_platform.script("aas", "organization", "queryDetailByUiId",
                      FakeReply::json(FakePlatform::okReply(QJsonObject{{"blance", 321.5}})));
    emit ChatClient::instance()->signal_update_balance();
    QTRY_COMPARE(balance->text(), QString("321.50"));
    QTRY_COMPARE(income->text(), QString("128.50"));
    QCOMPARE(requestsOf("login").size(), 1);
}

void tst_DialogHomePage::reLoginKeepsTheTicketSealed_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("isWritten");
    QTest::addColumn<QString>("stored");   // what the next start reads
    QTest::addColumn<QString>("held");     // g_strTicketId afterwards
    const QJsonObject income{{"userIncome", "99.5"}};
    auto withTicket = [&income](const QJsonValue &ticket) {
        QJsonObject body = income;
        body.insert("ticketId", ticket);
        return FakePlatform::okReply(body);
    };
    QTest::newRow("refused") << FakePlatform::errorReply("密码已修改") << "密码已修改" << true << "" << "T-1";
    QTest::newRow("same ticket") << withTicket("T-1") << "" << false << "T-0" << "T-1";
    QTest::newRow("no ticket") << FakePlatform::okReply(income) << "" << false << "T-0" << "T-1";
    QTest::newRow("null ticket") << withTicket(QJsonValue::Null) << "" << false << "T-0" << "T-1";
    QTest::newRow("new ticket") << withTicket("T-2") << "" << true << "T-2" << "T-2";
}

void tst_DialogHomePage::reLoginKeepsTheTicketSealed()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, notice);
    QFETCH(bool, isWritten);
    QFETCH(QString, stored);
    QFETCH(QString, held);
    // What was stored differs from the ticket held, so any write shows.
    QVERIFY(StoredTicket::write(g_pSettings, "T-0"));
    const QString before = g_pSettings->value("set/ticketId").toString();
    g_strTicketId = "T-1";
    m_platform.script("aas", "user", "login", FakeReply::json(reply));
    QString shown;
    if (!notice.isEmpty()) {
        ModalCloser::whenShown([&shown](QWidget *modal) {
            shown = modal->findChild<QLabel *>("LabelContent")->text();
            modal->close();
        });
    }
    clickButton("pushButtonHead");
    if (notice.isEmpty())
        QTRY_COMPARE(m_home->findChild<QLabel *>("labelUserIncome")->text(), QString("99.50"));
    else
        QTRY_COMPARE(shown, notice);
    QCOMPARE(requestsOf("login").size(), 1);
    QCOMPARE(requestsOf("login").at(0).params.value("password").toString(), QString("teacher123"));

    const QString after = g_pSettings->value("set/ticketId").toString();
    QCOMPARE(after != before, isWritten);
    QVERIFY(!after.contains(held));
    QCOMPARE(g_strTicketId, held);
    // The next start reads the settings file afresh.
    QSettings nextStart(g_strAppDataPath + "config.ini", QSettings::IniFormat);
    QCOMPARE(StoredTicket::read(&nextStart), stored);
    g_pSettings->remove("set/ticketId");
}

void tst_DialogHomePage::logoutShowsNewLoginWithoutAutomaticLogin()
{
    // The saved record asks for automatic login, so the new login window starts checked.
    QVERIFY(QDir().mkpath(g_strAppDataPath));
    ConfigureManage *records = Singleton<ConfigureManage>::instance();
    QVERIFY(records->load());
    records->addUserRecord("王老师", "teacher123", true, true, false);
    QVERIFY(records->save());
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    clickButton("PButtonLoginOut");
    QTRY_VERIFY(!m_home);
    QVERIFY(!g_pHomePage);
    QVERIFY(!g_pForOneLogin);
    QVERIFY(g_pLoginDialog);
    QVERIFY(g_pLoginDialog->isVisible());
    auto *automatic = g_pLoginDialog->findChild<QCheckBox *>("CBoxAutomaticLogon");
    QVERIFY(automatic);
    QVERIFY(!automatic->isChecked());
    QVERIFY(DataCenter::instance()->friendIds().isEmpty());
    QVERIFY(!ChatClient::instance()->hasRoom(FriendRoomId));
    QCOMPARE(lastWindowClosed.size(), 0);
    QVERIFY(QFile::remove(g_strAppDataPath + "config.data"));
    QVERIFY(records->load());
}

void tst_DialogHomePage::loginElsewhereClosesWindow()
{
    QSignalSpy forwarded(m_home.data(), &DialogHomePage::signal_SelfLogin);
    QString notice;
    ModalCloser::whenShown([&notice](QWidget *modal) {
        if (auto *content = modal->findChild<QLabel *>("LabelContent"))
            notice = content->text();
        modal->close();
    });
    ForOneLogin elsewhere(nullptr, QDateTime::currentDateTime().addSecs(60));
    QTRY_VERIFY(!m_home);
    QCOMPARE(forwarded.size(), 1);
    QTRY_COMPARE(notice, QString("账号在其他地方登录！"));
    QVERIFY(g_pLoginDialog && g_pLoginDialog->isVisible());
}

void tst_DialogHomePage::forcedLogoutEndsOpenModalDialog_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("fromFriendMenu");
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<bool>("closesItself");
    QTest::newRow("settings") << QStringList{"PButtonSet"} << false << "DialogEquipmentTesting" << true;
    QTest::newRow("message centre") << QStringList{"PButtonNews"} << false << "DialogNewsCenter" << true;
    QTest::newRow("move into course") << QStringList{"pbAdd2Course"} << true << "DialogMoveInOut" << true;
    // Nothing closes the friend's card on a login elsewhere; the user does, later.
    QTest::newRow("friend details") << QStringList{"pbViewProfile"} << true << "DialogFriend" << false;
    QTest::newRow("head photo") << QStringList{"pushButtonHead", "pushButtonPersonalProfile", "pushButtonSettingPhoto"}
                                << false << "DialogSettingPhoto" << true;
}

void tst_DialogHomePage::forcedLogoutEndsOpenModalDialog()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, fromFriendMenu);
    QFETCH(QString, dialogClass);
    QFETCH(bool, closesItself);
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    QString shownClass;
    bool isHomeGoneWhileOpen = false;
    bool didCloseItself = false;
    ModalCloser::whenShown([&](QWidget *modal) {
        shownClass = modal->metaObject()->className();
        emit g_pForOneLogin->signal_SelfLogin();
        // The worst case: the closed home window is destroyed before the dialog's
        // exec() has returned into the code that opened it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        isHomeGoneWhileOpen = !m_home;
        didCloseItself = modal->isHidden();
        if (!didCloseItself)
            modal->close();
    });
    if (fromFriendMenu)
        openFriendMenu(1002);
    for (const QString &name : clicks)
        clickButton(qPrintable(name));
    QCOMPARE(shownClass, dialogClass);
    QVERIFY(isHomeGoneWhileOpen);
    QCOMPARE(didCloseItself, closesItself);
    QVERIFY(!g_pHomePage);
    QVERIFY(g_pLoginDialog && g_pLoginDialog->isVisible());
    QCOMPARE(lastWindowClosed.size(), 0);
}

void tst_DialogHomePage::settingsRunDeviceTestAndDeleteIt()
{
    g_pSettings->remove("device_test");
    QList<QPointer<QWidget>> shown;
    bool wasDimmed = false;
    for (int run = 0; run < 2; ++run) {
        ModalCloser::whenShown([&](QWidget *modal) {
            shown.append(modal);
            wasDimmed = isDimmed();
            // A second click while the test runs opens nothing more.
            clickButton("PButtonSet");
            QCOMPARE(QApplication::activeModalWidget(), modal);
            modal->findChild<QPushButton *>("PButtonClose")->click();
        });
        clickButton("PButtonSet");
        QVERIFY(!isDimmed());
    }
    QVERIFY(wasDimmed);
    QCOMPARE(shown.size(), 2);
    for (const QPointer<QWidget> &dialog : shown)
        QVERIFY(!dialog);
    QVERIFY(g_pSettings->contains("device_test/audioOut_index"));
}

void tst_DialogHomePage::personalProfilePageDimsAndRedrawsHead()
{
    auto *head = m_home->findChild<QPushButton *>("pushButtonHead");
    const QImage before = head->icon().pixmap(head->size()).toImage();
    const QString headPath = g_strAppDataPath + "images/image/default.png";
    QDir().mkpath(QFileInfo(headPath).path());
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(headPath));
    m_home->ShowPage("PersonalProfile");
    bool wasDimmed = false;
    ModalCloser::whenShown([&](QWidget *modal) {
        wasDimmed = isDimmed();
        modal->close();
    });
    clickButton("pushButtonSettingPhoto");
    QVERIFY(wasDimmed);
    QVERIFY(!isDimmed());

    emit m_home->findChild<FormPersonalProfile *>("pagePersonalProfile")->signal_load_head_img();
    QVERIFY(head->icon().pixmap(head->size()).toImage() != before);
    QFile::remove(headPath);
}

void tst_DialogHomePage::friendMenuOpensAtPointerForFriendsOnly()
{
    auto *menu = m_home->findChild<WidgetMenu *>();
    QCursor::setPos(m_home->pos() + QPoint(250, 100));
    m_home->slot_wf_contextmenu(1002);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), QPoint(250, 100));
    QCOMPARE(menu->friendId(), 1002);

    // Near the lower edge the menu's bottom sits on the window's bottom edge.
    QCursor::setPos(m_home->pos() + QPoint(200, m_home->height() - 10));
    m_home->slot_wf_contextmenu(1003);
    QCOMPARE(menu->pos(), QPoint(200, m_home->height() - menu->height()));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(menu->findChild<QWidget *>("widgetBody"), &leave);
    QVERIFY(menu->isHidden());
    // 1004 is a user, not a friend.
    m_home->slot_wf_contextmenu(1004);
    QVERIFY(menu->isHidden());
}

void tst_DialogHomePage::removingFriendAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("isRemoved");
    QTest::newRow("confirmed") << "PButtonOk" << true;
    QTest::newRow("closed") << "PButtonClose" << false;
}

void tst_DialogHomePage::removingFriendAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(bool, isRemoved);
    if (isRemoved) {
        m_platform.script("aas", "user", "batchDeleteFriend",
                          FakeReply::json(FakePlatform::okReply(QJsonObject{{"uflIds", "1003"}})));
    }
    openFriendMenu(1003);
    auto *menu = m_home->findChild<WidgetMenu *>();
    QString question;
    bool hasCancel = true;
    ModalCloser::whenShown([&](QWidget *modal) {
        question = modal->findChild<QLabel *>("LabelContent")->text();
        hasCancel = modal->findChild<QPushButton *>("PButtonCancel")->isVisible();
        QTest::mouseClick(modal->findChild<QPushButton *>(answer), Qt::LeftButton);
    });
    menu->findChild<QPushButton *>("pbRemoveFriend")->click();
    QCOMPARE(question, QString("确定要将赵助教从好友列表移出吗？"));
    QVERIFY(!hasCancel);
    if (!isRemoved) {
        QVERIFY(menu->isVisible());
        QVERIFY(rowOf(m_home.data(), 1003, &WidgetFriend::friendId));
        QVERIFY(requestsOf("batchDeleteFriend").isEmpty());
        return;
    }
    QVERIFY(menu->isHidden());
    QTRY_VERIFY(!rowOf(m_home.data(), 1003, &WidgetFriend::friendId));
    QCOMPARE(requestsOf("batchDeleteFriend").size(), 1);
    QCOMPARE(DataCenter::instance()->friendIds(), QList<int>{1002});
}

void tst_DialogHomePage::menuDialogsDimWindow_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("dialogClass");
    QTest::newRow("move into course") << "pbAdd2Course" << "DialogMoveInOut";
    QTest::newRow("friend details") << "pbViewProfile" << "DialogFriend";
}

void tst_DialogHomePage::menuDialogsDimWindow()
{
    QFETCH(QString, entry);
    QFETCH(QString, dialogClass);
    openFriendMenu(1002);
    auto *menu = m_home->findChild<WidgetMenu *>();
    QString shownClass;
    bool wasDimmed = false;
    ModalCloser::whenShown([&](QWidget *modal) {
        shownClass = modal->metaObject()->className();
        wasDimmed = isDimmed();
        modal->close();
    });
    menu->findChild<QPushButton *>(entry)->click();
    QCOMPARE(shownClass, dialogClass);
    QVERIFY(wasDimmed);
    QVERIFY(!isDimmed());
    QVERIFY(menu->isHidden());
}

void tst_DialogHomePage::userSearchPagesByPlatform()
{
    clickButton("PButtonAnswer");
    m_home->findChild<QLineEdit *>("LEditAnswerFind")->setText("  ");
    auto *more = m_home->findChild<QPushButton *>("PButtonMoreFriends");
    clickButton("PButtonAnswerFind");
    QCOMPARE(currentPage(m_home, "SWidgetAnswer"), QString("SWAPageFriend"));
    QTRY_COMPARE(more->text(), QString("更多朋友……"));
    QCOMPARE(m_home->findChildren<WidgetSearchFriend *>().size(), 10);

    // A second click while the page is on its way asks for nothing more.
    more->click();
    more->click();
    QTRY_COMPARE(more->text(), QString("没有更多了……"));
    QCOMPARE(m_home->findChildren<WidgetSearchFriend *>().size(), 12);
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsSearchFriend")->height(),
             more->height() + 12 * AnswerRowList::kRowHeight);
    const QList<FakeRequest> pages = requestsOf("findUserByNameOrPhone");
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages.at(1).params.value("page").toString(), QString("2"));
    QVERIFY(!pages.at(0).params.contains("nickName"));
    more->click();
    QCOMPARE(requestsOf("findUserByNameOrPhone").size(), 2);

    // The user found himself has neither button; a friend only the chat button.
    WidgetSearchFriend *self = rowOf(m_home.data(), 1001, &WidgetSearchFriend::userId);
    QVERIFY(self->findChild<QPushButton *>("PButtonAddFriend")->isHidden());
    QVERIFY(self->findChild<QPushButton *>("PButtonEnterAnswer")->isHidden());
    WidgetSearchFriend *student = rowOf(m_home.data(), 1002, &WidgetSearchFriend::userId);
    QVERIFY(student->findChild<QPushButton *>("PButtonAddFriend")->isHidden());
    student->findChild<QPushButton *>("PButtonEnterAnswer")->click();
    QCOMPARE(currentPage(m_home, "SWidgetAnswer"), QString("SWAPageChatting"));
}

void tst_DialogHomePage::courseSearchPagesByPlatformNotByCards()
{
    auto coursePage = [](int firstId, int count, int totalPages) {
        QJsonArray rows;
        for (int i = 0; i < count; ++i) {
            // Courses the user takes part in as a student's application (2) are left out.
            rows.append(QJsonObject{{"ciId", firstId + i}, {"ciName", QString("课程%1").arg(firstId + i)},
                                    {"cjuType", i < 2 ? 2 : 0}, {"ciType", 1}});
        }
        return FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", rows}, {"totalPages", totalPages}}));
    };
    m_platform.script("rms", "course", "searchCourseList", coursePage(5000, 10, 2));
    m_platform.script("rms", "course", "searchCourseList", coursePage(6000, 3, 2));
    clickButton("PButtonAnswer");
    clickButton("PButtonAnswerCourse");
    m_home->findChild<QLineEdit *>("LEditAnswerFind")->setText(" 数学 ");
    auto *more = m_home->findChild<QPushButton *>("PButtonMoreCourses");
    clickButton("PButtonAnswerFind");
    QTRY_COMPARE(more->text(), QString("更多课程……"));
    QCOMPARE(m_home->findChildren<WidgetCourse *>().size(), 8);

    m_home->findChild<QLineEdit *>("LEditAnswerFind")->setText("别的");
    more->click();
    more->click();
    QTRY_COMPARE(more->text(), QString("没有更多了……"));
    QCOMPARE(m_home->findChildren<WidgetCourse *>().size(), 9);
    const QList<FakeRequest> pages = requestsOf("searchCourseList");
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages.at(1).params.value("page").toString(), QString("2"));
    for (const FakeRequest &page : pages)
        QCOMPARE(page.params.value("searchName").toString(), QString("数学"));

    m_home->findChildren<WidgetCourse *>().constLast()->findChild<QPushButton *>("PButtonEnterChat")->click();
    QCOMPARE(currentPage(m_home, "SWidgetAnswer"), QString("SWAPageChatting"));
}

void tst_DialogHomePage::coreFailuresShowInWindow_data()
{
    QTest::addColumn<bool>("fromChat");
    QTest::addColumn<bool>("inSharedBox");
    QTest::newRow("member change") << false << false;
    QTest::newRow("read mark") << true << true;
}

void tst_DialogHomePage::coreFailuresShowInWindow()
{
    QFETCH(bool, fromChat);
    QFETCH(bool, inSharedBox);
    QString shown;
    bool wasSharedBox = false;
    ModalCloser::whenShown([&](QWidget *modal) {
        shown = modal->findChild<QLabel *>("LabelContent")->text();
        wasSharedBox = modal == g_pDialogTip;
        modal->close();
    });
    if (fromChat)
        emit ChatClient::instance()->signal_request_failed("好友关系已解除");
    else
        emit DataCenter::instance()->signal_request_failed("好友关系已解除");
    QCOMPARE(shown, QString("好友关系已解除"));
    QCOMPARE(wasSharedBox, inSharedBox);
}

void tst_DialogHomePage::returnWhileFirstPageLoadsStartsNoSecondSearch()
{
    clickButton("PButtonAnswer");
    auto *field = m_home->findChild<QLineEdit *>("LEditAnswerFind");
    auto *find = m_home->findChild<QPushButton *>("PButtonAnswerFind");
    field->setText("同学");
    clickButton("PButtonAnswerFind");
    QVERIFY(!find->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(find->isEnabled());
    QCOMPARE(requestsOf("findUserByNameOrPhone").size(), 1);
    // With the first page in, Return searches again.
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(requestsOf("findUserByNameOrPhone").size(), 2);
    QTRY_VERIFY(find->isEnabled());
}

void tst_DialogHomePage::closingEndsWithTheMessageCentre()
{
    // Whatever earlier tests left for deletion goes first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> newsCentres;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<DialogNewsCenter *>(window))
            newsCentres.append(window);
    }
    QCOMPARE(newsCentres.size(), 1);
    clickButton("PButtonClose");
    QVERIFY(m_home->isHidden());
    // As when "×" ends the program: the event loop has returned, and one last pass
    // deletes what was left for deletion. Nothing runs after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_home);
    QVERIFY(!g_pHomePage);
    QVERIFY(!g_pForOneLogin);
    QVERIFY(!newsCentres.first());
}

void tst_DialogHomePage::acceptedFriendRequestOpensTheNewFriendsChat_data()
{
    QTest::addColumn<QJsonValue>("targetId");
    QTest::addColumn<bool>("recordsFail");
    QTest::newRow("id as text") << QJsonValue("1004") << false;
    QTest::newRow("id as number") << QJsonValue(1004) << false;
    QTest::newRow("records failed") << QJsonValue(1004) << true;
}

void tst_DialogHomePage::acceptedFriendRequestOpensTheNewFriendsChat()
{
    QFETCH(QJsonValue, targetId);
    QFETCH(bool, recordsFail);
    auto friendRecords = [this]() {
        QList<FakeRequest> asked;
        for (const FakeRequest &request : requestsOf("queryList")) {
            if (request.service == "friendChat")
                asked.append(request);
        }
        return asked;
    };
    // The start's chat records of both friends are in before the new friend's are asked.
    QTRY_VERIFY(friendRecords().size() >= 2);
    QString shown;
    if (recordsFail) {
        m_platform.script("cs", "friendChat", "queryList", FakeReply::json(FakePlatform::errorReply("记录暂不可用")));
        ModalCloser::whenShown([&shown](QWidget *modal) {
            shown = modal->findChild<QLabel *>("LabelContent")->text();
            modal->close();
        });
    }
    emit ChatClient::instance()->signal_news_chat_msg_received(
        QJsonObject{{"content", "孙同学通过你的好友请求"}, {"targetId", targetId}, {"typeId", "700"}});
    QVERIFY(!m_home->findChild<QLabel *>("labelReadFlag")->isHidden());
    QTRY_VERIFY(rowOf(m_home.data(), 1004, &WidgetFriend::friendId));
    QCOMPARE(requestsOf("getUserInfoById").constLast().params.value("uiId").toString(), QString("1004"));
    QVERIFY(DataCenter::instance()->isFriend(1004));
    QVERIFY(!DataCenter::instance()->isFriend(0));
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsFriend")->height(), 3 * AnswerRowList::kRowHeight);
    // The new friend's chat opens once its records arrived, or failed.
    QTRY_COMPARE(currentPage(m_home, "SWidgetAnswer"), QString("SWAPageChatting"));
    QCOMPARE(currentPage(m_home, "SWidgetFriendCourse"), QString("SWFCPageFriend"));
    QVERIFY(m_home->findChild<FormChat *>("SWAPageChatting")->isCurrentChat(FormChat::FriendChat, 1004));
    QCOMPARE(friendRecords().constLast().params.value("uiId").toString(), QString("1004"));
    QCOMPARE(shown, recordsFail ? QString("记录暂不可用") : QString());

    // A request accepted by someone who already is a friend opens that chat at once.
    m_platform.clearRequests();
    emit ChatClient::instance()->signal_news_chat_msg_received(
        QJsonObject{{"content", "李同学通过你的好友请求"}, {"targetId", "1002"}});
    QVERIFY(m_home->findChild<FormChat *>("SWAPageChatting")->isCurrentChat(FormChat::FriendChat, 1002));
    QTest::qWait(100);
    QVERIFY(requestsOf("getUserInfoById").isEmpty());
}

void tst_DialogHomePage::friendDeletedElsewhereRebuildsTheList()
{
    m_home->slot_wf_checked(1003);
    auto *chat = m_home->findChild<FormChat *>("SWAPageChatting");
    QVERIFY(chat->isCurrentChat(FormChat::FriendChat, 1003));
    // The platform no longer lists 1003.
    m_platform.script("aas", "user", "queryFriendList",
                      FakeReply::json(FakePlatform::okReply(QJsonObject{
                          {"rows", QJsonArray{QJsonObject{{"uflUiId", 1002}, {"friendName", "李同学"}}}},
                          {"totalPages", 1}})));
    // Someone who is no friend changes nothing.
    emit ChatClient::instance()->signal_delete_friend(1004);
    QCOMPARE(m_home->findChildren<WidgetFriend *>().size(), 2);

    emit ChatClient::instance()->signal_delete_friend(1003);
    QVERIFY(DataCenter::instance()->friendIds().isEmpty());
    QTRY_COMPARE(m_home->findChildren<WidgetFriend *>().size(), 1);
    QVERIFY(rowOf(m_home.data(), 1002, &WidgetFriend::friendId));
    QCOMPARE(DataCenter::instance()->friendIds(), QList<int>{1002});
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsFriend")->height(), AnswerRowList::kRowHeight);
    // The rebuilt list opens its first friend's chat.
    QVERIFY(chat->isCurrentChat(FormChat::FriendChat, 1002));
    QCOMPARE(requestsOf("queryFriendList").size(), 2);
}

void tst_DialogHomePage::rebuildPutsTheEnteredCourseFirst()
{
    m_home->slot_update_couse_list(2002);
    QVERIFY(m_home->findChild<QPushButton *>("PButtonAnswerCourse")->isChecked());
    QTRY_COMPARE(requestsOf("queryMyCourseAnswerList").size(), 2);
    const FakeRequest rebuild = requestsOf("queryMyCourseAnswerList").constLast();
    QVERIFY(!rebuild.params.contains("cjuType"));
    auto *chat = m_home->findChild<FormChat *>("SWAPageChatting");
    QTRY_VERIFY(chat->isCurrentChat(FormChat::CourseChat, 2002));
    const QList<WidgetCourseLeft *> rows = m_home->findChildren<WidgetCourseLeft *>();
    QCOMPARE(rows.size(), 2);
    auto *layout = m_home->findChild<QWidget *>("SAWContentsCourse")->layout();
    QCOMPARE(qobject_cast<WidgetCourseLeft *>(layout->itemAt(0)->widget())->courseId(), 2002);
    QCOMPARE(qobject_cast<WidgetCourseLeft *>(layout->itemAt(1)->widget())->courseId(), 2001);
    QCOMPARE(currentPage(m_home, "SWidgetFriendCourse"), QString("SWFCPageCourse"));
    QVERIFY(ChatClient::instance()->hasRoom(2002));
}

void tst_DialogHomePage::createdCourseIsAppended()
{
    m_home->slot_AddCourse(QJsonObject{{"ciId", 2100}, {"ciName", "新建课程"}, {"ciCoverImg", "/poster/none.png"}});
    WidgetCourseLeft *row = rowOf(m_home.data(), 2100, &WidgetCourseLeft::courseId);
    QVERIFY(row);
    QCOMPARE(row->findChild<QLabel *>("LabelTeacherName")->text(), QString("王老师"));
    QCOMPARE(badgeOf(row), QString());
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsCourse")->height(), 3 * AnswerRowList::kRowHeight);
    QCOMPARE(currentPage(m_home, "SWidgetRightBottom"), QString("SWRBPageCourseList"));
    // The creation page has the members; none are asked for here.
    for (const FakeRequest &request : requestsOf("queryUserListByCiId"))
        QVERIFY(request.params.value("ciId").toString() != "2100");
}

void tst_DialogHomePage::courseJoiningTwiceGetsOneRow()
{
    auto membersAsked = [this]() {
        int asked = 0;
        for (const FakeRequest &request : requestsOf("queryUserListByCiId"))
            asked += request.params.value("ciId").toString() == "2100" ? 1 : 0;
        return asked;
    };
    const QJsonObject reply = FakePlatform::okReply(QJsonObject{
        {"ciId", 2100}, {"ciName", "物理竞赛"}, {"nickName", "钱老师"}, {"unReadNum", 120}});
    // The same course joins the answer list twice; the second answer finds its row.
    for (int answer = 0; answer < 2; ++answer) {
        QVERIFY(QMetaObject::invokeMethod(m_home.data(), "slot_reply_course_answer_list_added", Qt::DirectConnection,
                                          Q_ARG(QJsonObject, reply), Q_ARG(void *, nullptr)));
    }
    QCOMPARE(m_home->findChildren<WidgetCourseLeft *>().size(), 3);
    QCOMPARE(badgeOf(rowOf(m_home.data(), 2100, &WidgetCourseLeft::courseId)), QString("99+"));
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsCourse")->height(), 3 * AnswerRowList::kRowHeight);
    QVERIFY(ChatClient::instance()->hasRoom(2100));
    QTRY_COMPARE(membersAsked(), 1);
}

void tst_DialogHomePage::leavingTheLastCourseShowsThePlaceHolders()
{
    m_home->slot_wcl_checked(2001);
    auto *chat = m_home->findChild<FormChat *>("SWAPageChatting");
    m_home->slot_remove_from_course(2001);
    QVERIFY(!ChatClient::instance()->hasRoom(2001));
    QVERIFY(chat->isCurrentChat(FormChat::CourseChat, 2002));
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsCourse")->height(), AnswerRowList::kRowHeight);

    m_home->slot_remove_from_course(2002);
    QVERIFY(m_home->findChildren<WidgetCourseLeft *>().isEmpty());
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsCourse")->height(), 0);
    QCOMPARE(currentPage(m_home, "SWidgetFriendCourse"), QString("SWFCPlaceHolder"));
    QCOMPARE(currentPage(m_home, "SWidgetAnswer"), QString("SWAPagePlaceHolder"));
    // The course tab has nothing to open either.
    clickButton("PButtonAnswerCourse");
    QCOMPARE(currentPage(m_home, "SWidgetAnswer"), QString("SWAPagePlaceHolder"));
}

KUVO_TEST_MAIN(tst_DialogHomePage)
#include "tst_DialogHomePage.moc"
