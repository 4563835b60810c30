/*
 * Drives the teacher's home window against a simulated platform and message server that are
 * started once for the whole class. init() gives each test a new, logged-in window whose friend
 * and course rows have arrived, and cleanup() removes it and resets the global chat, friend and
 * login state. Tests click buttons, call slots, script replies or send messages from a second chat
 * session, then check the widgets. Answers come in through the event loop, so many checks wait. A
 * modal dialog holds up the click that opens it, so its handler is registered with ModalCloser
 * beforehand.
 */
#include "tst_DialogHomePage.h"

void tst_DialogHomePage::initTestCase()
{
    const QString error = startHomeWorld(m_seed, m_platform, m_messages, m_services);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A value with one decimal tells the short form "128.5" from the refreshed "128.50" in
    // balanceChangeRefreshesBalanceAndIncome().
    g_dUserIncome = 128.5;
}

void tst_DialogHomePage::init()
{
    // Cleared before the window is made, so the requests a test counts include those the window
    // sends at start-up.
    m_platform.clearRequests();
    // A login as the platform gives it: a test may have left a ticket of its own.
    g_strTicketId = QString::fromLatin1(m_messages.issueTicket(1001));
    handLoginTicketToMessages();
    m_home = new DialogHomePage;
    g_pHomePage = m_home;
    m_home->show();
    // The rows are filled from answers that arrive after show(). Waiting for friends 1002 and 1003
    // and courses 2001 and 2002 lets a test look up its row at once.
    QTRY_COMPARE(m_home->findChildren<WidgetFriend *>().size(), 2);
    QTRY_COMPARE(m_home->findChildren<WidgetCourseLeft *>().size(), 2);
}

void tst_DialogHomePage::cleanup()
{
    // After a logout test the window is already gone and m_home is null, which makes this delete a
    // no-op.
    delete m_home;
    delete g_pLoginDialog;
    // Reset so that a later logout test finds a login window here only if its own logout opened
    // one.
    g_pLoginDialog = nullptr;
    ChatClient::logoutReset();
    DataCenter::clearFriends();
    // The next test's window logs in anew: its single-login watch would take a late
    // announcement of this window's login for a login elsewhere. Once the server has let
    // go of this session, everything it sent has been delivered.
    QTRY_COMPARE(m_messages.joinedCount(SingleLoginRoomId), 0);
}

// Finds the button by object name and clicks it in code, so it need not be on the page in view.
// The click runs synchronously: if it opens a modal dialog, this returns after that dialog has
// closed. A missing button marks the test as failed but returns from this helper alone, so the
// caller's next lines still run. m_home must not be null.
void tst_DialogHomePage::clickButton(const char *name)
{
    auto *button = m_home->findChild<QPushButton *>(name);
    QVERIFY2(button, name);
    button->click();
}

// Calls the slot directly instead of sending a context-menu event, after moving the pointer to a
// point 300 right of and 200 below the window's position. The menu's entries can then be clicked
// by name with clickButton().
void tst_DialogHomePage::openFriendMenu(int friendId)
{
    QCursor::setPos(m_home->pos() + QPoint(300, 200));
    m_home->slot_wf_contextmenu(friendId);
}

// Looks at direct children of the home window only, so a mask inside a page or dialog does not
// count. A mask that exists but is hidden means not dimmed.
bool tst_DialogHomePage::isDimmed() const
{
    auto *mask = m_home->findChild<QWidget *>(WindowMask::kObjectName, Qt::FindDirectChildrenOnly);
    return mask && mask->isVisible();
}

// Matches the method name alone, so calls to different services with the same method are counted
// together. The result keeps the order of the platform's request log.
QList<FakeRequest> tst_DialogHomePage::requestsOf(const QString &method) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : m_platform.requests()) {
        if (request.method == method)
            matching.append(request);
    }
    return matching;
}

// Sends a user query and runs the event loop until its callback fires. The reply's body is
// ignored, so it tells that an answer came, not what it said; false means none came within 5
// seconds.
bool tst_DialogHomePage::roundTrip()
{
    QObject receiver;
    bool isAnswered = false;
    PlatformRequest("aas", "user", "getUserInfoById", {{"uiId", QString::number(g_nUserId)}})
        .send(&receiver, [&isAnswered](QJsonObject) { isAnswered = true; });
    return QTest::qWaitFor([&isAnswered] { return isAnswered; }, 5000);
}

// Checks what the window shows from the seed alone, before any message or click. Course 2002 has
// nothing unread, and its badge must then be empty text, not "0".
void tst_DialogHomePage::showsSeededListsWithUnreadCounts()
{
    WidgetFriend *student = rowOf(m_home.data(), 1002, &WidgetFriend::friendId);
    QVERIFY(student);
    QCOMPARE(badgeOf(student), QString("2"));
    QCOMPARE(student->findChild<QLabel *>("LabelMobileNumber")->text(), QString("还有第五题……"));
    QCOMPARE(badgeOf(rowOf(m_home.data(), 1003, &WidgetFriend::friendId)), QString("1"));
    QCOMPARE(badgeOf(rowOf(m_home.data(), 2001, &WidgetCourseLeft::courseId)), QString("3"));
    QCOMPARE(badgeOf(rowOf(m_home.data(), 2002, &WidgetCourseLeft::courseId)), QString());
    // The scrolled contents must be exactly as tall as the two friend rows.
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsFriend")->height(), 2 * AnswerRowList::kRowHeight);

    // isHidden() reads the label's own flag, so the result does not depend on whether its parents
    // are in view.
    QTRY_VERIFY(!m_home->findChild<QLabel *>("labelReadFlag")->isHidden());
    QTRY_COMPARE(m_home->findChild<QLabel *>("labelNiName")->text(), QString("王老师数学网校"));
    // Compared without waiting: the category and balance must be in place as soon as the name is.
    QCOMPARE(m_home->findChild<QLabel *>("labelJobCategory")->text(), QString("K12"));
    QCOMPARE(m_home->findChild<QLabel *>("labelBalance")->text(), QString("500.00"));
    QCOMPARE(DataCenter::instance()->friendIds(), QList<int>({1002, 1003}));
    // The newest chat records of every friend and course are preloaded, read: the seed's
    // 6 records with 1002 and 10 of course 2001, all within a first page.
    QTRY_COMPARE(ChatClient::instance()->chatHistory(FriendRoomId, 1002).size(), 6);
    // Friend chats share the room FriendRoomId and are told apart by the friend's id, while a
    // course is a room of its own and takes -1 in that place.
    QTRY_COMPARE(ChatClient::instance()->chatHistory(2001, -1).size(), 10);
}

// Friend 1002 starts with 2 unread, and a message while the chat is closed makes it 3. Checking
// the row opens the chat and empties the badge, and the next message changes the preview text but
// not the badge. Friend 1003 keeps its 1 throughout, so the count goes to the sender's row alone.
void tst_DialogHomePage::friendMessageRaisesUnreadUnlessItsChatIsOpen()
{
    // Declared before the session that is given its address, so it is destroyed after it.
    Silent silent;
    std::unique_ptr<vz8msg::vz8msgs> student(
        studentSession(m_messages, &silent, FriendRoomId));
    WidgetFriend *row = rowOf(m_home.data(), 1002, &WidgetFriend::friendId);
    // The home window's own session and the student's.
    QTRY_COMPARE(m_messages.joinedCount(FriendRoomId), 2);
    QCOMPARE(sendAsStudent(student.get(), FriendRoomId, "第六题呢？", "u-1"), 0);
    QTRY_COMPARE(badgeOf(row), QString("3"));
    QCOMPARE(row->findChild<QLabel *>("LabelLastTime")->text(), QString("08:00"));

    m_home->slot_wf_checked(1002);
    QCOMPARE(badgeOf(row), QString());
    QCOMPARE(sendAsStudent(student.get(), FriendRoomId, "老师在吗？", "u-2"), 0);
    // The preview text is waited for first because it proves that the message has arrived. An
    // empty badge checked before that would prove nothing.
    QTRY_COMPARE(row->findChild<QLabel *>("LabelMobileNumber")->text(), QString("老师在吗？"));
    QCOMPARE(badgeOf(row), QString());
    QCOMPARE(badgeOf(rowOf(m_home.data(), 1003, &WidgetFriend::friendId)), QString("1"));
}

// The same rule for a course chat: course 2001 goes from 3 to 4 while closed, drops to empty text
// when opened and stays there for the second message. Course 2002 stays empty.
void tst_DialogHomePage::courseMessageRaisesUnreadUnlessItsChatIsOpen()
{
    Silent silent;
    std::unique_ptr<vz8msg::vz8msgs> student(studentSession(m_messages, &silent, 2001));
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
    // The signal plays the part that the preview text has in the friend test: it shows that the
    // message reached the client before the unchanged badge is checked.
    QVERIFY(received.wait());
    QCOMPARE(badgeOf(row), QString());
}

// Each row gives the buttons to click in order and the pages expected in the right-hand stack, the
// left-hand stack and the personal centre's inner stack. An empty personalPage means that the
// inner stack is not checked.
void tst_DialogHomePage::navigationShowsEveryPage_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("mainPage");
    QTest::addColumn<QString>("topPage");
    QTest::addColumn<QString>("personalPage");
    // The window starts on the course page, so the row goes to the cloud disk first; otherwise the
    // second click would have nothing to change.
    QTest::newRow("courses") << QStringList{"PButtonCloud", "PButtonCourse"} << "SWRBPageWCC" << "WRTSWLPageWCN" << "";
    QTest::newRow("course list") << QStringList{"PButtonCourseList"} << "SWRBPageCourseList" << "WRTSWLPageWCN" << "";
    QTest::newRow("create course") << QStringList{"PButtonCourseList", "PButtonCreateCourse"} << "SWRBPageWCR"
                                   << "WRTSWLPageCR" << "";
    QTest::newRow("back from creation") << QStringList{"PButtonCreateCourse", "PButtonBackCourse"} << "SWRBPageWCC"
                                        << "WRTSWLPageWCN" << "";
    // The find button opens the search page even with nothing typed, unlike the Return key, which
    // stays on the course page for an empty field.
    QTest::newRow("course search") << QStringList{"PButtonFind"} << "SWRBPageSearchCourseList" << "WRTSWLPageWCN" << "";
    QTest::newRow("answer area") << QStringList{"PButtonAnswer"} << "SWRBPageAnswer" << "WRTSWLPageAnswer" << "";
    QTest::newRow("cloud disk") << QStringList{"PButtonCloud"} << "SWRBPageCloudDisk" << "WRTSWLPageCloudDisk" << "";
    QTest::newRow("personal centre") << QStringList{"pushButtonHead"} << "SWRBPagePersonalCenter"
                                     << "WRTSWLPagePersonalCenter" << "pageMyOnlineSchool";
    // Each of these is reached after a click on the head picture. The two short buttons are second
    // ways to the recharge and withdraw pages, so those pages appear twice.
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
    // The pages are compared straight after the last click, so switching must not wait for an
    // answer from the platform.
    for (const QString &name : clicks)
        clickButton(qPrintable(name));
    QCOMPARE(currentPage(m_home, "SWidgetRightBottom"), mainPage);
    QCOMPARE(currentPage(m_home, "SWidgetLeft"), topPage);
    if (!personalPage.isEmpty())
        QCOMPARE(currentPage(m_home, "stackedWidgetPersonalCenter"), personalPage);
}

// An empty field makes Return do nothing. Blanks count as typed text, so the result page opens,
// but the search text is trimmed: "  " becomes "" and " 数学 " becomes "数学".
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
    // The result page exists from the start, so its search text can be read even in the row where
    // it is not shown.
    auto *results = m_home->findChild<WidgetSearchCourseList *>("SWRBPageSearchCourseList");
    find->setText(typed);
    QTest::keyClick(find, Qt::Key_Return);
    QCOMPARE(currentPage(m_home, "SWidgetRightBottom"), mainPage);
    QCOMPARE(results->searchText(), searched);
}

// By default a QDialog rejects itself on Escape. The home window must be neither hidden nor
// deleted by that key.
void tst_DialogHomePage::escapeLeavesWindowOpen()
{
    QTest::keyClick(m_home.data(), Qt::Key_Escape);
    QVERIFY(m_home);
    QVERIFY(m_home->isVisible());
}

// The first opening finds the dot lit and loads the notices, giving 1 request. The second finds it
// dark and loads nothing. ShowReadFlag() lights it again, so the third opening brings the count to
// 2.
void tst_DialogHomePage::newsCentreReloadsOnlyForNewNotices()
{
    auto *dot = m_home->findChild<QLabel *>("labelReadFlag");
    // Each reload asks for the first page of notices once.
    auto reloads = [this]() {
        int count = 0;
        // The service is compared as well as the method, so a findByUserId of another service is
        // not taken for a reload.
        for (const FakeRequest &request : m_platform.requests())
            count += request.service == "notice" && request.method == "findByUserId" ? 1 : 0;
        return count;
    };
    auto openNews = [&]() {
        ModalCloser::whenShown([](QWidget *modal) { modal->close(); });
        clickButton("PButtonNews");
        // By now the dialog has closed again, so opening it must have put out the dot and closing
        // it must have taken the mask away.
        QVERIFY(dot->isHidden());
        QVERIFY(!isDimmed());
    };
    // The two unread notices of the start-up count show the dot.
    QTRY_VERIFY(!dot->isHidden());
    openNews();
    QTRY_COMPARE(reloads(), 1);
    openNews();
    m_home->ShowReadFlag();
    openNews();
    QTRY_COMPARE(reloads(), 2);
}

void tst_DialogHomePage::showPageByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("personalPage");
    QTest::addColumn<QString>("menuName");
    // As a click on the head picture: the online-school page, not the profile.
    QTest::newRow("profile") << "PersonalProfile" << "pageMyOnlineSchool" << "我的网校";
    QTest::newRow("coupons") << "MyCoupon" << "pageMyCoupon" << "优惠券";
}

void tst_DialogHomePage::showPageByName()
{
    QFETCH(QString, name);
    QFETCH(QString, personalPage);
    QFETCH(QString, menuName);
    // An unknown name must leave the start page in place. This is checked first, while the window
    // is still on that page.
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
    // 0.125 has an exact binary form, so this is a true tie between 0.12 and 0.13. It must go up;
    // rounding ties to the even digit would give 0.12.
    QTest::newRow("rounded") << 0.125 << "0.13";
}

// The label is read right after the call, so ShowBalance() has to set the text itself.
void tst_DialogHomePage::amountsShowTwoDecimals()
{
    QFETCH(double, amount);
    QFETCH(QString, shown);
    m_home->ShowBalance(amount);
    QCOMPARE(m_home->findChild<QLabel *>("labelBalance")->text(), shown);
}

// One signal must refresh two amounts: the balance from the organization detail, and the income
// along with a new login request.
void tst_DialogHomePage::balanceChangeRefreshesBalanceAndIncome()
{
    // The start-up detail request has had its answer, so the scripted one goes to the refresh.
    QTRY_COMPARE(m_home->findChild<QLabel *>("labelNiName")->text(), QString("王老师数学网校"));
    auto *balance = m_home->findChild<QLabel *>("labelBalance");
    auto *income = m_home->findChild<QLabel *>("labelUserIncome");
    // The first income text is the short form; a refresh shows two decimals.
    QCOMPARE(income->text(), QString("128.5"));
    // The key is spelled "blance" because that is the name under which the client looks for the
    // balance. The value 321.5 must then show as "321.50".
    m_platform.script("aas", "organization", "queryDetailByUiId",
                      FakeReply::json(FakePlatform::okReply(QJsonObject{{"blance", 321.5}})));
    emit ChatClient::instance()->signal_update_balance();
    QTRY_COMPARE(balance->text(), QString("321.50"));
    QTRY_COMPARE(income->text(), QString("128.50"));
    // The log was cleared before the window was made, so a count of one also shows that start-up
    // sends no login of its own.
    QCOMPARE(requestsOf("login").size(), 1);
}

// The rows cover what a repeated login may answer. isWritten says whether the raw setting must
// change, and the income of 99.5 marks a successful answer as handled.
void tst_DialogHomePage::reLoginKeepsTheTicketSealed_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("isWritten");
    QTest::addColumn<QString>("stored");   // what the next start reads
    QTest::addColumn<QString>("held");     // g_strTicketId afterwards
    const QJsonObject income{{"userIncome", "99.5"}};
    // Takes a QJsonValue so that a row can send a JSON null, which must be treated like a reply
    // without the key.
    auto withTicket = [&income](const QJsonValue &ticket) {
        QJsonObject body = income;
        body.insert("ticketId", ticket);
        return FakePlatform::okReply(body);
    };
    // A refusal wipes the stored ticket, so the next start reads none, but the running client
    // keeps the one it holds.
    QTest::newRow("refused") << FakePlatform::errorReply("密码已修改") << "密码已修改" << true << "" << "T-1";
    // T-0 stays in the settings here although T-1 is held: a ticket equal to the held one causes
    // no write.
    QTest::newRow("same ticket") << withTicket("T-1") << "" << false << "T-0" << "T-1";
    QTest::newRow("no ticket") << FakePlatform::okReply(income) << "" << false << "T-0" << "T-1";
    QTest::newRow("null ticket") << withTicket(QJsonValue::Null) << "" << false << "T-0" << "T-1";
    QTest::newRow("new ticket") << withTicket("T-2") << "" << true << "T-2" << "T-2";
}

// Starts with T-0 stored and T-1 held, and logs in again by clicking the head picture. It then
// checks three places: the raw setting, the ticket in memory and what StoredTicket reads back.
void tst_DialogHomePage::reLoginKeepsTheTicketSealed()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, notice);
    QFETCH(bool, isWritten);
    QFETCH(QString, stored);
    QFETCH(QString, held);
    // What was stored differs from the ticket held, so any write shows.
    QVERIFY(StoredTicket::write(g_pSettings, "T-0"));
    // The raw text is kept, not the ticket that StoredTicket would read from it, so that a write
    // can be seen in the setting itself.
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
    // These waits show that the answer has been handled. Without them the checks for an unchanged
    // ticket could pass before the reply arrived.
    if (notice.isEmpty())
        QTRY_COMPARE(m_home->findChild<QLabel *>("labelUserIncome")->text(), QString("99.50"));
    else
        QTRY_COMPARE(shown, notice);
    QCOMPARE(requestsOf("login").size(), 1);
    QCOMPARE(requestsOf("login").at(0).params.value("password").toString(), QString("teacher123"));

    const QString after = g_pSettings->value("set/ticketId").toString();
    QCOMPARE(after != before, isWritten);
    // The held ticket must not appear as plain text in the setting; only StoredTicket::read()
    // gives it back.
    QVERIFY(!after.contains(held));
    QCOMPARE(g_strTicketId, held);
    // The next start reads the settings file afresh.
    QSettings nextStart(g_strAppDataPath + "config.ini", QSettings::IniFormat);
    QCOMPARE(StoredTicket::read(&nextStart), stored);
    // The settings object is shared by the whole class, so the ticket is removed for the tests
    // that follow.
    g_pSettings->remove("set/ticketId");
}

// A logout by the user must destroy the home window, clear its globals, friends and chat room, and
// open a login window. Automatic login must be off there, or the user would be logged straight in
// again.
void tst_DialogHomePage::logoutShowsNewLoginWithoutAutomaticLogin()
{
    // The saved record asks for automatic login, so the new login window starts checked.
    QVERIFY(QDir().mkpath(g_strAppDataPath));
    ConfigureManage *records = Singleton<ConfigureManage>::instance();
    QVERIFY(records->load());
    records->addUserRecord("王老师", "teacher123", true, true, false);
    QVERIFY(records->save());
    // Qt emits this when the last visible main window closes, and by default the application then
    // quits. The login window must therefore be up before the home window goes.
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    clickButton("PButtonLoginOut");
    // Waits until the window is destroyed, not just closed: m_home turns null by itself at that
    // moment.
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
    // The records live in a singleton that outlasts this test. Removing the file and loading again
    // drops the saved user, and load() must also succeed without the file.
    QVERIFY(QFile::remove(g_strAppDataPath + "config.data"));
    QVERIFY(records->load());
}

// A second login of the same account must close this window, tell the user why and bring up the
// login window.
void tst_DialogHomePage::loginElsewhereClosesWindow()
{
    // The spy keeps its count after the window it watches is destroyed, so it can be read after
    // the wait below.
    QSignalSpy forwarded(m_home.data(), &DialogHomePage::signal_SelfLogin);
    QString notice;
    ModalCloser::whenShown([&notice](QWidget *modal) {
        // A dialog without this label leaves the notice empty, and the comparison below then fails
        // instead of crashing here.
        if (auto *content = modal->findChild<QLabel *>("LabelContent"))
            notice = content->text();
        modal->close();
    });
    // Dated 60 seconds ahead, so that it is later than this window's own login. It lives to the
    // end of the test.
    ForOneLogin elsewhere(nullptr, QDateTime::currentDateTime().addSecs(60));
    QTRY_VERIFY(!m_home);
    QCOMPARE(forwarded.size(), 1);
    QTRY_COMPARE(notice, QString("账号在其他地方登录！"));
    QVERIFY(g_pLoginDialog && g_pLoginDialog->isVisible());
}

// Each row opens a different modal dialog. The last click in a row must be the one that opens it,
// since the home window is gone when that click returns. closesItself says that the dialog must
// hide on the forced logout without help from the test.
void tst_DialogHomePage::forcedLogoutEndsOpenModalDialog_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("fromFriendMenu");
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<bool>("closesItself");
    QTest::newRow("settings") << QStringList{"PButtonSet"} << false << "DialogEquipmentTesting" << true;
    QTest::newRow("message centre") << QStringList{"PButtonNews"} << false << "DialogNewsCenter" << true;
    QTest::newRow("move into course") << QStringList{"pbAdd2Course"} << true << "DialogMoveInOut" << true;
    QTest::newRow("friend details") << QStringList{"pbViewProfile"} << true << "DialogFriend" << true;
    QTest::newRow("head photo") << QStringList{"pushButtonHead", "pushButtonPersonalProfile", "pushButtonSettingPhoto"}
                                << false << "DialogSettingPhoto" << true;
}

// The handler runs inside the open dialog's own event loop, where it forces the logout and
// destroys the home window. The click that opened the dialog then returns into code whose window
// no longer exists, and that must not crash.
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
        // Emitted directly on the window's own watch, so no second login and no message server are
        // needed.
        emit g_pForOneLogin->signal_SelfLogin();
        // The worst case: the closed home window is destroyed before the dialog's
        // exec() has returned into the code that opened it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        isHomeGoneWhileOpen = !m_home;
        // The dialog is used here after the home window's destruction, so it must not be owned by
        // that window. Its state is read before the test closes it.
        didCloseItself = modal->isHidden();
        // A dialog that stayed open would keep exec() from returning. Closing it lets the test
        // fail on the comparison below instead of hanging.
        if (!didCloseItself)
            modal->close();
    });
    if (fromFriendMenu)
        openFriendMenu(1002);
    for (const QString &name : clicks)
        clickButton(qPrintable(name));
    // The class name stays empty if no dialog was shown, so a row whose clicks open nothing fails
    // here.
    QCOMPARE(shownClass, dialogClass);
    QVERIFY(isHomeGoneWhileOpen);
    QCOMPARE(didCloseItself, closesItself);
    QVERIFY(!g_pHomePage);
    QVERIFY(g_pLoginDialog && g_pLoginDialog->isVisible());
    QCOMPARE(lastWindowClosed.size(), 0);
}

// Opens the device test twice to show that the guard against a second click is lifted once the
// dialog closes, and that each dialog is deleted rather than kept.
void tst_DialogHomePage::settingsRunDeviceTestAndDeleteIt()
{
    // Removed first, so that the key found at the end was written during this test.
    g_pSettings->remove("device_test");
    // QPointers turn null when their dialog is deleted, which the loop at the end relies on.
    QList<QPointer<QWidget>> shown;
    bool wasDimmed = false;
    for (int run = 0; run < 2; ++run) {
        ModalCloser::whenShown([&](QWidget *modal) {
            shown.append(modal);
            wasDimmed = isDimmed();
            // A second click while the test runs opens nothing more.
            clickButton("PButtonSet");
            // The extra click must leave this dialog as the active modal one. A second modal
            // dialog would take its place and hold up the click.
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

// Checks two things on the profile page: the photo dialog dims the window while it is open, and
// the page's signal makes the window draw the head picture again from the file on disk.
void tst_DialogHomePage::personalProfilePageDimsAndRedrawsHead()
{
    auto *head = m_home->findChild<QPushButton *>("pushButtonHead");
    const QImage before = head->icon().pixmap(head->size()).toImage();
    // The path is the data folder, "images" and the head picture's "/image/default.png" joined
    // together.
    const QString headPath = g_strAppDataPath + "images/image/default.png";
    // QImage::save() does not create folders, so they must exist first.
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

    // Emitted by hand, so no photo has to be chosen. The icon is compared at once, so the redraw
    // must happen within the signal.
    emit m_home->findChild<FormPersonalProfile *>("pagePersonalProfile")->signal_load_head_img();
    QVERIFY(head->icon().pixmap(head->size()).toImage() != before);
    // Removed so that later windows do not load the red test picture.
    QFile::remove(headPath);
}

KUVO_TEST_MAIN(tst_DialogHomePage)
