// Home window tests: the friend menu, searches, failures shown by the window, and the
// friend and course lists as they change.

#include "tst_DialogHomePage.h"

void tst_DialogHomePage::friendMenuOpensAtPointerForFriendsOnly()
{
    auto *menu = m_home->findChild<WidgetMenu *>();
    // The pointer is set in screen coordinates, while the menu's position is relative to the
    // window. With the window's own position added here, the menu must report exactly (250, 100).
    QCursor::setPos(m_home->pos() + QPoint(250, 100));
    m_home->slot_wf_contextmenu(1002);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), QPoint(250, 100));
    QCOMPARE(menu->friendId(), 1002);

    // Near the lower edge the menu's bottom sits on the window's bottom edge.
    QCursor::setPos(m_home->pos() + QPoint(200, m_home->height() - 10));
    m_home->slot_wf_contextmenu(1003);
    QCOMPARE(menu->pos(), QPoint(200, m_home->height() - menu->height()));

    // The menu closes when the pointer leaves its body; the event is sent by hand because no real
    // pointer crosses that edge here.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(menu->findChild<QWidget *>("widgetBody"), &leave);
    QVERIFY(menu->isHidden());
    // 1004 is a user, not a friend.
    m_home->slot_wf_contextmenu(1004);
    // The menu was closed just before, so being hidden now means that the call for 1004 did not
    // open it.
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
    // A closed question must send nothing, as the empty request list below shows, so a reply is
    // prepared for the confirmed case alone.
    if (isRemoved) {
        m_platform.script("aas", "user", "batchDeleteFriend",
                          FakeReply::json(FakePlatform::okReply(QJsonObject{{"uflIds", "1003"}})));
    }
    openFriendMenu(1003);
    auto *menu = m_home->findChild<WidgetMenu *>();
    QString question;
    // Starts as true so that the check below fails if the question never appears and the callback
    // does not run.
    bool hasCancel = true;
    // Registered before the click, because the click does not return until the question is closed;
    // afterwards there would be nothing left to answer.
    ModalCloser::whenShown([&](QWidget *modal) {
        question = modal->findChild<QLabel *>("LabelContent")->text();
        hasCancel = modal->findChild<QPushButton *>("PButtonCancel")->isVisible();
        QTest::mouseClick(modal->findChild<QPushButton *>(answer), Qt::LeftButton);
    });
    menu->findChild<QPushButton *>("pbRemoveFriend")->click();
    QCOMPARE(question, QString("确定要将赵助教从好友列表移出吗？"));
    QVERIFY(!hasCancel);
    // After a refusal everything stays as it was: the menu is still open, the friend's row is
    // there and no request went out.
    if (!isRemoved) {
        QVERIFY(menu->isVisible());
        QVERIFY(rowOf(m_home.data(), 1003, &WidgetFriend::friendId));
        QVERIFY(requestsOf("batchDeleteFriend").isEmpty());
        return;
    }
    QVERIFY(menu->isHidden());
    // The menu closes at once, but the row goes when the platform has answered, so this check has
    // to wait.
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
    // The dimming lasts as long as the dialog, so it is read while the dialog is up and again
    // after the click has returned.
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
    // Blanks count as no name: the search still runs, and its request carries no nickName, as
    // checked further down.
    m_home->findChild<QLineEdit *>("LEditAnswerFind")->setText("  ");
    auto *more = m_home->findChild<QPushButton *>("PButtonMoreFriends");
    clickButton("PButtonAnswerFind");
    QCOMPARE(currentPage(m_home, "SWidgetAnswer"), QString("SWAPageFriend"));
    QTRY_COMPARE(more->text(), QString("更多朋友……"));
    // The platform's first page holds 10 of the 12 users it finds; the next page brings the other
    // 2.
    QCOMPARE(m_home->findChildren<WidgetSearchFriend *>().size(), 10);

    // A second click while the page is on its way asks for nothing more.
    more->click();
    more->click();
    QTRY_COMPARE(more->text(), QString("没有更多了……"));
    QCOMPARE(m_home->findChildren<WidgetSearchFriend *>().size(), 12);
    // The scrolled area is sized by hand: twelve rows and the button below them. A height that did
    // not follow the rows would cut off the last users.
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsSearchFriend")->height(),
             more->height() + 12 * AnswerRowList::kRowHeight);
    const QList<FakeRequest> pages = requestsOf("findUserByNameOrPhone");
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages.at(1).params.value("page").toString(), QString("2"));
    QVERIFY(!pages.at(0).params.contains("nickName"));
    // With the last page in, the button stays clickable but asks for nothing, so the count remains
    // at 2.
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
    // Builds a reply of count courses with ids from firstId on. The first two of each page are the
    // ones to be left out, so a page yields two cards fewer than it has rows.
    auto coursePage = [](int firstId, int count, int totalPages) {
        QJsonArray rows;
        for (int i = 0; i < count; ++i) {
            // Courses the user takes part in as a student's application (2) are left out.
            rows.append(QJsonObject{{"ciId", firstId + i}, {"ciName", QString("课程%1").arg(firstId + i)},
                                    {"cjuType", i < 2 ? 2 : 0}, {"ciType", 1}});
        }
        return FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", rows}, {"totalPages", totalPages}}));
    };
    // Two replies for the same call are used in the order they were scripted: the first for page
    // 1, the second for page 2.
    m_platform.script("rms", "course", "searchCourseList", coursePage(5000, 10, 2));
    m_platform.script("rms", "course", "searchCourseList", coursePage(6000, 3, 2));
    clickButton("PButtonAnswer");
    clickButton("PButtonAnswerCourse");
    m_home->findChild<QLineEdit *>("LEditAnswerFind")->setText(" 数学 ");
    auto *more = m_home->findChild<QPushButton *>("PButtonMoreCourses");
    clickButton("PButtonAnswerFind");
    QTRY_COMPARE(more->text(), QString("更多课程……"));
    // Ten rows less the two left out. Eight cards do not fill a page of ten, so a page number
    // worked out from the cards would go wrong; the platform's totalPages has to decide.
    QCOMPARE(m_home->findChildren<WidgetCourse *>().size(), 8);

    // The field changes between the pages. The next page must still belong to the search that was
    // started, so its request is expected to carry the old text, without the blanks around it.
    m_home->findChild<QLineEdit *>("LEditAnswerFind")->setText("别的");
    more->click();
    more->click();
    QTRY_COMPARE(more->text(), QString("没有更多了……"));
    // The second page adds one card, three rows less two, to the eight already there.
    QCOMPARE(m_home->findChildren<WidgetCourse *>().size(), 9);
    const QList<FakeRequest> pages = requestsOf("searchCourseList");
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages.at(1).params.value("page").toString(), QString("2"));
    // The later page names the first page's text by another key.
    QCOMPARE(pages.at(0).params.value("searchName").toString(), QString("数学"));
    QVERIFY(!pages.at(0).params.contains("nickName"));
    QCOMPARE(pages.at(1).params.value("nickName").toString(), QString("数学"));
    QVERIFY(!pages.at(1).params.contains("searchName"));

    // The card's "进入答疑" reloads the window's question-and-answer list with that course
    // and opens its chat.
    const int answerLists = requestsOf("queryMyCourseAnswerList").size();
    m_home->findChildren<WidgetCourse *>().constLast()->findChild<QPushButton *>("PButtonEnterAnswer")->click();
    QTRY_COMPARE(currentPage(m_home, "SWidgetAnswer"), QString("SWAPageChatting"));
    // Opening the chat costs exactly one reload of the list, counted against the requests made
    // before the click.
    QCOMPARE(requestsOf("queryMyCourseAnswerList").size(), answerLists + 1);
}

void tst_DialogHomePage::coreFailuresShowInWindow_data()
{
    QTest::addColumn<bool>("fromChat");
    QTest::addColumn<bool>("inSharedBox");
    QTest::newRow("member change") << false << false;
    QTest::newRow("read mark") << true << true;
}

// Failures reported by the chat and by the data store both reach the user through the home window,
// but in different boxes: those of the chat use the shared g_pDialogTip, those of the data store
// do not.
void tst_DialogHomePage::coreFailuresShowInWindow()
{
    QFETCH(bool, fromChat);
    QFETCH(bool, inSharedBox);
    QString shown;
    bool wasSharedBox = false;
    // The box is modal and the signal is delivered directly, so emit returns after the box has
    // closed and the results can be compared at once. Which box it was is noted inside the
    // callback, while the box certainly exists.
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
    // Return in the field is a second way to start a search and is not stopped by the disabled
    // button, so it needs this check of its own.
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(find->isEnabled());
    QCOMPARE(requestsOf("findUserByNameOrPhone").size(), 1);
    // With the first page in, Return searches again.
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(requestsOf("findUserByNameOrPhone").size(), 2);
    // Waits for the second search to finish, so that its reply does not arrive in the middle of a
    // later test.
    QTRY_VERIFY(find->isEnabled());
}

void tst_DialogHomePage::closingEndsWithTheMessageCentre()
{
    // Whatever earlier tests left for deletion goes first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Guarded pointers turn null when their window is deleted, which lets the last check see the
    // deletion without touching a dead object.
    QList<QPointer<QWidget>> newsCentres;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<DialogNewsCenter *>(window))
            newsCentres.append(window);
    }
    // Exactly one is expected, the one belonging to this home window; one left over from an
    // earlier test would make the last check meaningless.
    QCOMPARE(newsCentres.size(), 1);
    clickButton("PButtonClose");
    // Closing merely hides the window at first; its deletion waits for the pass over the posted
    // events below.
    QVERIFY(m_home->isHidden());
    // As when "×" ends the program: the event loop has returned, and one last pass
    // deletes what was left for deletion. Nothing runs after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_home);
    QVERIFY(!g_pHomePage);
    QVERIFY(!g_pForOneLogin);
    // The message centre has to go in the same pass as the home window. If its deletion needed
    // another turn of the event loop, it would be left alive at the program's end.
    QVERIFY(!newsCentres.first());
}

void tst_DialogHomePage::acceptedFriendRequestOpensTheNewFriendsChat_data()
{
    QTest::addColumn<QJsonValue>("targetId");
    QTest::addColumn<bool>("recordsFail");
    QTest::newRow("id as text") << QJsonValue("1004") << false;
    QTest::newRow("records failed") << QJsonValue("1004") << true;
}

void tst_DialogHomePage::acceptedFriendRequestOpensTheNewFriendsChat()
{
    QFETCH(QJsonValue, targetId);
    QFETCH(bool, recordsFail);
    // Other services have a queryList call too, so the requests are narrowed to those for friends'
    // chat records.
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
    // The failure is scripted after the start's own record requests have arrived, so it meets the
    // new friend's request and not one of theirs.
    if (recordsFail) {
        m_platform.script("cs", "friendChat", "queryList", FakeReply::json(FakePlatform::errorReply("记录暂不可用")));
        ModalCloser::whenShown([&shown](QWidget *modal) {
            shown = modal->findChild<QLabel *>("LabelContent")->text();
            modal->close();
        });
    }
    // The acceptance sets off a chain: the user's details are fetched by the id in the message,
    // the friend's row is added, the chat records are asked for, and then the chat opens. The
    // checks below follow that order.
    emit ChatClient::instance()->signal_news_chat_msg_received(
        QJsonObject{{"content", "孙同学通过你的好友请求"}, {"targetId", targetId}, {"typeId", "700"}});
    // The mark for unread news shows at once, before any reply has come.
    QVERIFY(!m_home->findChild<QLabel *>("labelReadFlag")->isHidden());
    QTRY_VERIFY(rowOf(m_home.data(), 1004, &WidgetFriend::friendId));
    QCOMPARE(requestsOf("getUserInfoById").constLast().params.value("uiId").toString(), QString("1004"));
    QVERIFY(DataCenter::instance()->isFriend(1004));
    // An id that could not be read would turn into 0, so user 0 must not have slipped in among the
    // friends.
    QVERIFY(!DataCenter::instance()->isFriend(0));
    // The two friends from the start and the new one make three rows.
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsFriend")->height(), 3 * AnswerRowList::kRowHeight);
    // The new friend's chat opens once its records arrived, or failed.
    QTRY_COMPARE(currentPage(m_home, "SWidgetAnswer"), QString("SWAPageChatting"));
    QCOMPARE(currentPage(m_home, "SWidgetFriendCourse"), QString("SWFCPageFriend"));
    QVERIFY(m_home->findChild<FormChat *>("SWAPageChatting")->isCurrentChat(FormChat::FriendChat, 1004));
    QCOMPARE(friendRecords().constLast().params.value("uiId").toString(), QString("1004"));
    // In the good case no box may have appeared, so the text must still be empty.
    QCOMPARE(shown, recordsFail ? QString("记录暂不可用") : QString());

    // A request accepted by someone who already is a friend opens that chat at once.
    m_platform.clearRequests();
    emit ChatClient::instance()->signal_news_chat_msg_received(
        QJsonObject{{"content", "李同学通过你的好友请求"}, {"targetId", "1002"}});
    QVERIFY(m_home->findChild<FormChat *>("SWAPageChatting")->isCurrentChat(FormChat::FriendChat, 1002));
    // Leaves time for a stray request to reach the platform; checked at once, the empty list would
    // prove nothing.
    QTest::qWait(100);
    QVERIFY(requestsOf("getUserInfoById").isEmpty());
}

// The message carries its ids as text; a number is no id and names user 0.
void tst_DialogHomePage::acceptedFriendRequestWithANumberIdNamesNobody()
{
    // The start's requests are let in and then cleared, so what arrives afterwards was caused by
    // the message.
    QTRY_VERIFY(!requestsOf("queryList").isEmpty());
    m_platform.clearRequests();
    emit ChatClient::instance()->signal_news_chat_msg_received(
        QJsonObject{{"content", "孙同学通过你的好友请求"}, {"targetId", 1004}, {"typeId", "700"}});
    QTRY_VERIFY(!requestsOf("getUserInfoById").isEmpty());
    QCOMPARE(requestsOf("getUserInfoById").constLast().params.value("uiId").toString(), QString("0"));
    QVERIFY(!DataCenter::instance()->isFriend(1004));
}

void tst_DialogHomePage::friendDeletedElsewhereRebuildsTheList()
{
    // The chat of the friend about to be deleted is opened first, so that the test also covers
    // what replaces an open chat.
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
    // The known friends are emptied at once, before the platform has answered; the reply then
    // fills them again with 1002 alone.
    QVERIFY(DataCenter::instance()->friendIds().isEmpty());
    QTRY_COMPARE(m_home->findChildren<WidgetFriend *>().size(), 1);
    QVERIFY(rowOf(m_home.data(), 1002, &WidgetFriend::friendId));
    QCOMPARE(DataCenter::instance()->friendIds(), QList<int>{1002});
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsFriend")->height(), AnswerRowList::kRowHeight);
    // The rebuilt list opens its first friend's chat.
    QVERIFY(chat->isCurrentChat(FormChat::FriendChat, 1002));
    // One request from the start and one from the rebuild, so the signal about 1004 caused none.
    QCOMPARE(requestsOf("queryFriendList").size(), 2);
}

void tst_DialogHomePage::rebuildPutsTheEnteredCourseFirst()
{
    m_home->slot_update_couse_list(2002);
    QVERIFY(m_home->findChild<QPushButton *>("PButtonAnswerCourse")->isChecked());
    // The window's start made the first request; the second is the rebuild, and it is the one
    // examined next.
    QTRY_COMPARE(requestsOf("queryMyCourseAnswerList").size(), 2);
    const FakeRequest rebuild = requestsOf("queryMyCourseAnswerList").constLast();
    QVERIFY(!rebuild.params.contains("cjuType"));
    auto *chat = m_home->findChild<FormChat *>("SWAPageChatting");
    // The chat opens when the new rows are in place, so after this wait they can be counted
    // without another.
    QTRY_VERIFY(chat->isCurrentChat(FormChat::CourseChat, 2002));
    const QList<WidgetCourseLeft *> rows = m_home->findChildren<WidgetCourseLeft *>();
    QCOMPARE(rows.size(), 2);
    // Reads the order from the layout, which is what the user sees; findChildren does not promise
    // to return the rows from top to bottom.
    auto *layout = m_home->findChild<QWidget *>("SAWContentsCourse")->layout();
    QCOMPARE(qobject_cast<WidgetCourseLeft *>(layout->itemAt(0)->widget())->courseId(), 2002);
    QCOMPARE(qobject_cast<WidgetCourseLeft *>(layout->itemAt(1)->widget())->courseId(), 2001);
    QCOMPARE(currentPage(m_home, "SWidgetFriendCourse"), QString("SWFCPageCourse"));
    QVERIFY(ChatClient::instance()->hasRoom(2002));
}

void tst_DialogHomePage::createdCourseIsAppended()
{
    // The new course carries no teacher's name. Its creator teaches it, so the row is expected to
    // show the logged-in user's name.
    m_home->slot_AddCourse(QJsonObject{{"ciId", 2100}, {"ciName", "新建课程"}, {"ciCoverImg", "/poster/none.png"}});
    WidgetCourseLeft *row = rowOf(m_home.data(), 2100, &WidgetCourseLeft::courseId);
    QVERIFY(row);
    QCOMPARE(row->findChild<QLabel *>("LabelTeacherName")->text(), QString("王老师"));
    QCOMPARE(badgeOf(row), QString());
    // The seed's two courses and the new one.
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsCourse")->height(), 3 * AnswerRowList::kRowHeight);
    QCOMPARE(currentPage(m_home, "SWidgetRightBottom"), QString("SWRBPageCourseList"));
    // The creation page has the members; none are asked for here.
    for (const FakeRequest &request : requestsOf("queryUserListByCiId"))
        QVERIFY(request.params.value("ciId").toString() != "2100");
}

void tst_DialogHomePage::courseMadeOnTheCreationPageShowsInBothLists()
{
    FakePicker picker;
    QVERIFY(picker.isInstalled());
    const QString picture = QDir::homePath() + "/poster_600x360.png";
    QImage image(600, 360, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QVERIFY(image.save(picture));
    clickButton("PButtonCreateCourse");
    QCOMPARE(currentPage(m_home, "SWidgetRightBottom"), QString("SWRBPageWCR"));
    auto *page = m_home->findChild<QWidget *>("SWRBPageWCR");
    page->findChild<QLineEdit *>("LEditCName")->setText("民族舞入门");
    // The picker's answer has to lie ready before the upload button is clicked, because the click
    // is what reads it.
    FakePicker::answer(picture);
    page->findChild<QPushButton *>("PButtonUploadPoster")->click();
    page->findChild<QPushButton *>("pushButtonCut")->click();
    page->findChild<QPushButton *>("PButtonOk")->click();

    QTRY_COMPARE(currentPage(m_home, "SWidgetRightBottom"), QString("SWRBPageCourseList"));
    // The simulator gave the new course the next id.
    const int ciId = m_seed.courses().last().toObject().value("ciId").toInt();
    // The seed's ids end at 2004, so a higher one shows that the last course is the new one and
    // not one of the seed's.
    QVERIFY(ciId > 2004);
    QTRY_VERIFY(rowOf(m_home.data(), ciId, &WidgetCourseLeft::courseId));
    // Looks the rows up anew at every try, since the list may be rebuilt while the test waits. A
    // hidden row does not count as listed.
    const auto isListed = [this, ciId] {
        const QList<WidgetCourseListItem *> rows = m_home->findChildren<WidgetCourseListItem *>();
        return std::any_of(rows.begin(), rows.end(), [ciId](const WidgetCourseListItem *row) {
            return row->course().ciId == ciId && !row->isHidden();
        });
    };
    QTRY_VERIFY(isListed());
    // The form is empty for the next course.
    QCOMPARE(page->findChild<QLineEdit *>("LEditCName")->text(), QString());
    // The other tests see the seed's two courses of the teacher.
    m_seed.removeCourse(ciId);
}

void tst_DialogHomePage::courseJoiningTwiceGetsOneRow()
{
    // Counts the member requests for course 2100 alone, as the window also asks for the members of
    // its other courses.
    auto membersAsked = [this]() {
        int asked = 0;
        for (const FakeRequest &request : requestsOf("queryUserListByCiId"))
            asked += request.params.value("ciId").toString() == "2100" ? 1 : 0;
        return asked;
    };
    // 120 unread messages are more than the badge has room for, so it is expected to read "99+".
    const QJsonObject reply = FakePlatform::okReply(QJsonObject{
        {"ciId", 2100}, {"ciName", "物理竞赛"}, {"nickName", "钱老师"}, {"unReadNum", 120}});
    // The same course joins the answer list twice; the second answer finds its row.
    for (int answer = 0; answer < 2; ++answer) {
        // The slot is called by its name, so a renamed slot fails here when the test runs and not
        // when it is built. With a direct connection it has finished when the call returns.
        QVERIFY(QMetaObject::invokeMethod(m_home.data(), "slot_reply_course_answer_list_added", Qt::DirectConnection,
                                          Q_ARG(QJsonObject, reply), Q_ARG(void *, nullptr)));
    }
    QCOMPARE(m_home->findChildren<WidgetCourseLeft *>().size(), 3);
    QCOMPARE(badgeOf(rowOf(m_home.data(), 2100, &WidgetCourseLeft::courseId)), QString("99+"));
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsCourse")->height(), 3 * AnswerRowList::kRowHeight);
    QVERIFY(ChatClient::instance()->hasRoom(2100));
    // A second row is not the only thing to avoid: the repeated answer must not ask for the
    // members again either.
    QTRY_COMPARE(membersAsked(), 1);
}

void tst_DialogHomePage::leavingTheLastCourseShowsThePlaceHolders()
{
    // The course to be left is opened first, so leaving it has to move the chat on to the one that
    // remains, 2002.
    m_home->slot_wcl_checked(2001);
    auto *chat = m_home->findChild<FormChat *>("SWAPageChatting");
    m_home->slot_remove_from_course(2001);
    QVERIFY(!ChatClient::instance()->hasRoom(2001));
    QVERIFY(chat->isCurrentChat(FormChat::CourseChat, 2002));
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsCourse")->height(), AnswerRowList::kRowHeight);

    m_home->slot_remove_from_course(2002);
    // The row is gone as soon as the call returns; nothing waits for a reply here.
    QVERIFY(m_home->findChildren<WidgetCourseLeft *>().isEmpty());
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsCourse")->height(), 0);
    QCOMPARE(currentPage(m_home, "SWidgetFriendCourse"), QString("SWFCPlaceHolder"));
    QCOMPARE(currentPage(m_home, "SWidgetAnswer"), QString("SWAPagePlaceHolder"));
    // The course tab has nothing to open either.
    clickButton("PButtonAnswerCourse");
    // Without a course the tab must keep the placeholder and not bring back the chat page of a
    // course that was left.
    QCOMPARE(currentPage(m_home, "SWidgetAnswer"), QString("SWAPagePlaceHolder"));
}

void tst_DialogHomePage::deletedCourseLeavesTheAnswerList()
{
    // A course of the teacher's without students: its my-course row offers deletion.
    const int ciId = m_seed.addCourse(QJsonObject{{"ciName", "暑期衔接"}, {"tiId", 1001}, {"ciCoverImg", ""},
                                                  {"ciPrice", "0"}, {"markingPrice", "0"},
                                                  {"beginDate", "2026-12-01"}, {"endDate", "2027-01-31"},
                                                  {"members", QJsonArray()}, {"lessons", QJsonArray()}});
    m_home->slot_course_answer_list_added(ciId);
    QTRY_VERIFY(rowOf(m_home.data(), ciId, &WidgetCourseLeft::courseId));
    QVERIFY(ChatClient::instance()->hasRoom(ciId));
    // Its chat is the last course chat opened.
    m_home->slot_wcl_checked(ciId);
    clickButton("PButtonCourseList");
    // Searches afresh at each call, because the list is reloaded after the deletion and a row kept
    // from before may no longer exist.
    const auto rowOfCourse = [this, ciId]() -> WidgetCourseListItem * {
        for (WidgetCourseListItem *row : m_home->findChildren<WidgetCourseListItem *>()) {
            if (row->course().ciId == ciId)
                return row;
        }
        return nullptr;
    };
    QTRY_VERIFY(rowOfCourse());
    // Deleting asks for confirmation first; the recorder answers yes in the user's place, and has
    // to be there before the click.
    NoticeRecorder notices;
    notices.acceptConfirmations(true);
    auto *remove = rowOfCourse()->findChild<QPushButton *>("pushButtonDeleteCourse");
    QVERIFY(!remove->isHidden());
    remove->click();

    // The course disappears from several places that are kept separately: the row on the left, the
    // chat room, the cached entry and the height of the list.
    QTRY_VERIFY(!rowOf(m_home.data(), ciId, &WidgetCourseLeft::courseId));
    QVERIFY(!ChatClient::instance()->hasRoom(ciId));
    QVERIFY(!DataCenter::instance()->courseEntry(ciId));
    QCOMPARE(m_home->findChild<QWidget *>("SAWContentsCourse")->height(), 2 * AnswerRowList::kRowHeight);
    // The user stays on the list, which reloads without the course.
    QCOMPARE(currentPage(m_home, "SWidgetRightBottom"), QString("SWRBPageCourseList"));
    QTRY_VERIFY(!rowOfCourse());
    // The course tab opens a course that is still there.
    clickButton("PButtonAnswerCourse");
    auto *chat = m_home->findChild<FormChat *>("SWAPageChatting");
    // The last course chat opened was that of the deleted course, so the tab cannot return to it
    // and falls back on 2001.
    QVERIFY(chat->isCurrentChat(FormChat::CourseChat, 2001));
    // The course is gone from the platform's own data too, and not just hidden by the client.
    QVERIFY(m_seed.course(ciId).isEmpty());
}

// A login opens the home window, which asks for its courses' members at once, and then
// asks for the course list that caches the courses: the members come first.
void tst_DialogHomePage::membersAskedBeforeTheLoginsCourseListShow()
{
    // One request for each of the two courses, sent without waiting for the course list.
    QTRY_COMPARE(requestsOf("queryUserListByCiId").size(), 2);
    QVERIFY(roundTrip());
    DataCenter *data = DataCenter::instance();
    // The members have no cached course to belong to yet. They must be kept until the list
    // arrives, or the chat would open without them.
    QVERIFY(!data->courseEntry(2001));
    QObject login;
    // Stands in for the login: it sends the same list request and applies the reply, which creates
    // the entries. The local object is the receiver and lives until the reply has been handled.
    AnswerCourseList::request().send(&login, [](QJsonObject reply) { AnswerCourseList::apply(reply); });
    QTRY_VERIFY(data->courseEntry(2001));

    m_home->slot_wcl_checked(2001);
    auto *chat = m_home->findChild<FormChat *>("SWAPageChatting");
    // The number comes from members that arrived before their course was cached, which is the
    // order this test is about.
    QCOMPARE(chat->findChild<QLabel *>("labelNumber")->text(), QString("(3)"));
    QCOMPARE(chat->members().size(), 3);
    // The teacher's own tools of the course chat.
    QVERIFY(!chat->findChild<QPushButton *>("PButtonNotice")->isHidden());
    // The other tests start without cached courses, as the home window does.
    for (int ciId : {2001, 2002})
        data->removeCourse(ciId);
    // Applying the list also filled the ids of the courses taught and assisted, so these are
    // emptied along with the entries.
    data->setTeachingCourseIds({});
    data->setAssistCourseIds({});
}

// A course that joins the answer list after the login (an accepted application, a
// notice) is cached with its members, so its chat lists them.
void tst_DialogHomePage::courseJoinedLaterShowsItsMembers()
{
    m_home->slot_course_answer_list_added(2003);
    QTRY_VERIFY(rowOf(m_home.data(), 2003, &WidgetCourseLeft::courseId));
    DataCenter *data = DataCenter::instance();
    QVERIFY(data->courseEntry(2003));
    QCOMPARE(data->courseEntry(2003)->tiId, 1011);
    // The entry comes first and its members follow in a reply of their own, so the chat is opened
    // after both are in.
    QTRY_VERIFY(data->courseEntry(2003)->membersLoaded);
    m_home->slot_wcl_checked(2003);
    auto *chat = m_home->findChild<FormChat *>("SWAPageChatting");
    QCOMPARE(chat->findChild<QLabel *>("labelNumber")->text(), QString("(2)"));
    // The role is worked out from the cached course: 1011 is its tiId, and so its teacher.
    QCOMPARE(data->memberRole(2003, 1011), CourseRole::Teacher);
    // The data store is shared by the tests of this program, so the entry is taken out again.
    data->removeCourse(2003);
}
