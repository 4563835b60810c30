/*
 * Runs the message centre from the real home window and checks its rows, heights, menus and
 * requests. Two fakes stand behind it: a message server that serves the whole run and a platform
 * simulator rebuilt for each test. init logs in and waits until the home window has its friends;
 * openCentre then opens the centre, ends its modal loop and shows it again so that a test can act
 * on it. Tests pick rows by notice id, choose from their menus and wait for the reply to show. The
 * expected ids and heights depend on the order of the seeded notices.
 */
#include "core/ChatClient.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "home/DialogHomePage.h"
#include "social/DialogFreezeClassItem.h"
#include "social/DialogFriend.h"
#include "social/DialogNewsCenter.h"
#include "social/WidgetFriend.h"
#include "social/WidgetNewsItem.h"

#include "AccountPlatform.h"
#include "FakeMessageServer/FakeMessageServer.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "SocialTestKit.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QSet>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

// classStartNoticeWithoutLessonEntersNothing_data keeps whole replies in a column, which QtTest
// stores by meta type.
Q_DECLARE_METATYPE(FakeReply)

using SocialTestKit::choose;
using SocialTestKit::menuOf;

// The message centre of the teacher 1001's home window against the simulator's seed:
// fifteen notices over three dates (ten on page 1), two of them freeze notices, a friend
// application of 1004 (5001), applications of 1005 and 1006 to join courses 2001 and 2002
// (5002, 5003) and a class-start notice of course 2001 (5004). Every test starts from the
// seed.
class tst_DialogNewsCenter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstPageGroupsByDate();
    void moreUntilAllAreLoaded();
    void moreAfterDeletionListsNoNoticeTwice();
    void deletedNoticeHandsItsDateOn();
    void deletedFreezeNoticeReloads();
    void escapeKeepsTheFreezeRow();
    void failedDeletionKeepsTheRow();
    void agreedFriendApplicationAddsTheFriend();
    void courseApplicationsAgreedAndRefused_data();
    void courseApplicationsAgreedAndRefused();
    void refusedAnswerKeepsTheChoice();
    void classStartNoticeEntersTheClassroom();
    void classStartNoticeWithoutLessonEntersNothing_data();
    void classStartNoticeWithoutLessonEntersNothing();
    void rechargeEntryClosesTheCentre();
    void rowOutlivesItsOpenCard();
    void thinScrollBarFollowsTheList();

private:
    // Opens the centre from the home window (loading page 1) and keeps it open,
    // not modally, for the test to act on.
    void openCentre();
    QList<QWidget *> rows() const;
    QList<int> noticeIds() const;
    QList<int> heights() const;
    WidgetNewsItem *row(int sunId) const;
    int contentsHeight() const;
    QString moreText() const;
    QList<FakeRequest> requests(const QString &service, const QString &method) const;

    FakeMessageServer m_messages;
    std::unique_ptr<AccountPlatform> m_world;
    // Guarded pointers: they turn null when the window they point at is destroyed, so cleanup can
    // test m_centre even if a test ended before the centre was opened.
    QPointer<DialogHomePage> m_home;
    QPointer<DialogNewsCenter> m_centre;
};

void tst_DialogNewsCenter::initTestCase()
{
    // Listens once for all tests, so init can read the port each time.
    QVERIFY(m_messages.listen());
}

void tst_DialogNewsCenter::init()
{
    m_world = std::make_unique<AccountPlatform>();
    QVERIFY(m_world->isReady());
    g_strChatServerHost = "127.0.0.1";
    // The port is known once initTestCase has called listen.
    g_nChatServerPort = m_messages.port();
    g_nUserId = 1001;
    // The ticket is issued for g_nUserId, so the id has to be set first, and the ticket has to be
    // stored before the next call hands it on.
    g_strTicketId = QString::fromLatin1(m_messages.issueTicket(quint32(g_nUserId)));
    handLoginTicketToMessages();
    g_strNickName = QStringLiteral("王老师");
    // Built after the login globals are in place, since the window starts loading with them.
    m_home = new DialogHomePage;
    g_pHomePage = m_home;
    m_home->show();
    // Waits for the two seeded friends. agreedFriendApplicationAddsTheFriend later expects a third
    // and could not tell it from a late arrival otherwise.
    QTRY_COMPARE(m_home->findChildren<WidgetFriend *>().size(), 2);
}

void tst_DialogNewsCenter::cleanup()
{
    if (m_centre)
        m_centre->hide();
    // The window goes before the simulator it talks to, and the global pointer is cleared so that
    // it does not dangle until the next init.
    delete m_home;
    g_pHomePage = nullptr;
    ChatClient::logoutReset();
    DataCenter::clearFriends();
    m_world.reset();
}

void tst_DialogNewsCenter::openCentre()
{
    // The button's click runs the centre modally, so this has to be registered first. The callback
    // keeps the pointer and closes the dialog, which lets the click return; the object has to
    // survive that.
    ModalCloser::whenShown([this](QWidget *modal) {
        m_centre = qobject_cast<DialogNewsCenter *>(modal);
        modal->close();
    });
    m_home->findChild<QPushButton *>("PButtonNews")->click();
    QVERIFY(m_centre);
    // The ten rows come with the platform's reply, which may arrive after the modal loop has
    // ended.
    QTRY_COMPARE(rows().size(), 10);
    m_centre->show();
}

QList<QWidget *> tst_DialogNewsCenter::rows() const
{
    QList<QWidget *> widgets;
    QLayout *layout = m_centre->findChild<QLayout *>("VLayoutNews");
    // Counts every item of the layout, so the expected 10 and 15 hold as long as it contains
    // nothing but notice rows.
    for (int index = 0; index < layout->count(); ++index)
        widgets << layout->itemAt(index)->widget();
    return widgets;
}

QList<int> tst_DialogNewsCenter::noticeIds() const
{
    QList<int> ids;
    for (QWidget *widget : rows()) {
        // The list mixes two row classes. Whatever is not a WidgetNewsItem is taken to be a freeze
        // row, without a further check.
        if (auto *notice = qobject_cast<WidgetNewsItem *>(widget))
            ids << notice->noticeId();
        else
            ids << qobject_cast<DialogFreezeClassItem *>(widget)->noticeId();
    }
    return ids;
}

QList<int> tst_DialogNewsCenter::heights() const
{
    // The height tells whether a row shows its date: 86 pixels with it, 46 without, and 97 for an
    // undated freeze row.
    QList<int> list;
    for (QWidget *widget : rows())
        list << widget->height();
    return list;
}

// Null for an id that is not listed and also for freeze notices, which are another class. Rows may
// go with a deletion or reload, so tests look them up again instead of keeping the pointer.
WidgetNewsItem *tst_DialogNewsCenter::row(int sunId) const
{
    for (QWidget *widget : rows()) {
        auto *notice = qobject_cast<WidgetNewsItem *>(widget);
        if (notice && notice->noticeId() == sunId)
            return notice;
    }
    return nullptr;
}

int tst_DialogNewsCenter::contentsHeight() const
{
    // The height of the scrolled contents, which has to grow and shrink with the rows.
    return m_centre->findChild<QWidget *>("SAWContentsNews")->height();
}

QString tst_DialogNewsCenter::moreText() const
{
    return m_centre->findChild<QPushButton *>("PButtonMore")->text();
}

QList<FakeRequest> tst_DialogNewsCenter::requests(const QString &service, const QString &method) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : m_world->platform.requests()) {
        // The service compared here is the second argument of script, for instance "notice" in
        // cds/notice/delete.
        if (request.service == service && request.method == method)
            matching << request;
    }
    return matching;
}

void tst_DialogNewsCenter::firstPageGroupsByDate()
{
    openCentre();
    QCOMPARE(noticeIds(), QList<int>({5001, 5002, 5003, 5004, 5005, 5006, 5007, 5008, 5009, 5010}));
    // 12-17: a dated row, three undated ones, an undated freeze row, one more; 12-16: a
    // dated row and three undated ones.
    const QList<int> expected{86, 46, 46, 46, 97, 46, 86, 46, 46, 46};
    // The heights add up to 591: two dated rows (172), seven undated ones (322) and the freeze row
    // (97).
    QCOMPARE(heights(), expected);
    // A loaded page adds its rows and one page gap.
    QCOMPARE(contentsHeight(), 591 + DialogNewsCenter::kPageGap);
    QVERIFY(!row(5001)->isDateHidden());
    // A date is shown by the first row that has it; 5002 shares the date of 5001.
    QVERIFY(row(5002)->isDateHidden());
    const QJsonObject asked = requests("notice", "findByUserId").first().params;
    QCOMPARE(asked.value("page").toString(), QString("1"));
    QCOMPARE(asked.value("rows").toString(), QString("10"));
    QCOMPARE(asked.value("uiId").toString(), QString("1001"));
}

void tst_DialogNewsCenter::moreUntilAllAreLoaded()
{
    openCentre();
    // Kept as the base, so the later checks measure just what page 2 adds.
    const int firstPage = contentsHeight();
    QTest::mouseClick(m_centre->findChild<QPushButton *>("PButtonMore"), Qt::LeftButton);
    QTRY_COMPARE(rows().size(), 15);
    // Page 2 goes on with the date of the last row, then brings a freeze row of that
    // date, and a dated row of 12-15.
    QCOMPARE(heights().mid(10), QList<int>({46, 97, 46, 86, 46}));
    // Page 2 adds 46 + 97 + 46 + 86 + 46 = 321 and a gap of its own.
    QCOMPARE(contentsHeight(), firstPage + 321 + DialogNewsCenter::kPageGap);
    // Fifteen rows ask for page 2 again: nothing new, and nothing twice.
    QTest::mouseClick(m_centre->findChild<QPushButton *>("PButtonMore"), Qt::LeftButton);
    // The row count stays at 15, so the button's text is the sign that the reply has been handled.
    QTRY_COMPARE(moreText(), QString("已加载全部消息..."));
    // The page asked for fits the full tens on display plus one: 10 rows ask for page 2, and 15
    // rows still ask for page 2.
    QCOMPARE(requests("notice", "findByUserId").last().params.value("page").toString(), QString("2"));
    QCOMPARE(rows().size(), 15);
    // A page that brings nothing new adds no gap either.
    QCOMPARE(contentsHeight(), firstPage + 321 + DialogNewsCenter::kPageGap);
}

void tst_DialogNewsCenter::moreAfterDeletionListsNoNoticeTwice()
{
    openCentre();
    QVERIFY(choose(row(5003), "删除"));
    // Nine rows are less than a full page, which is why the next request goes back to page 1.
    QTRY_COMPARE(rows().size(), 9);
    auto more = [this]() { QTest::mouseClick(m_centre->findChild<QPushButton *>("PButtonMore"), Qt::LeftButton); };
    more();   // page 1 again: only the notice that moved up onto it is new
    // With 5003 gone, page 1 reaches as far as 5011: nine of its notices are listed already and
    // one is added.
    QTRY_COMPARE(rows().size(), 10);
    more();
    // Page 2 now holds the remaining four, which makes 14.
    QTRY_COMPARE(rows().size(), 14);
    more();
    QTRY_COMPARE(moreText(), QString("已加载全部消息..."));
    const QList<int> ids = noticeIds();
    // The set drops duplicates, so 14 distinct ids mean that no notice is listed twice.
    QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), 14);
    QVERIFY(!ids.contains(5003));
}

void tst_DialogNewsCenter::deletedNoticeHandsItsDateOn()
{
    openCentre();
    const int height = contentsHeight();
    QVERIFY(choose(row(5001), "删除"));
    // The row leaves once the platform has answered, so its absence is awaited.
    QTRY_VERIFY(!row(5001));
    QVERIFY(!row(5002)->isDateHidden());
    QCOMPARE(row(5002)->height(), DialogNewsCenter::kDatedRowHeight);
    // The dated row leaves, but 5002 grows from undated to dated height. The net loss is therefore
    // one undated row: 86 - (86 - 46) = 46.
    QCOMPARE(contentsHeight(), height - DialogNewsCenter::kUndatedRowHeight);
    // An undated row only takes its own height.
    QVERIFY(choose(row(5008), "删除"));
    QTRY_VERIFY(!row(5008));
    QCOMPARE(contentsHeight(), height - 2 * DialogNewsCenter::kUndatedRowHeight);
    // 5007 still carries the date of this group, so 5009 must not show it again.
    QVERIFY(row(5009)->isDateHidden());
}

void tst_DialogNewsCenter::deletedFreezeNoticeReloads()
{
    openCentre();
    // Loading page 2 first makes the reload visible, as the list falls from 15 rows back to 10.
    QTest::mouseClick(m_centre->findChild<QPushButton *>("PButtonMore"), Qt::LeftButton);
    QTRY_COMPARE(rows().size(), 15);
    // Index 4 is the freeze notice 5005, which row() would not find.
    auto *freeze = qobject_cast<DialogFreezeClassItem *>(rows().at(4));
    QCOMPARE(SocialTestKit::menuOf(freeze), QStringList{"删除"});
    QVERIFY(choose(freeze, "删除"));
    // The list starts again from page 1, without the later pages.
    QTRY_COMPARE(noticeIds(), QList<int>({5001, 5002, 5003, 5004, 5006, 5007, 5008, 5009, 5010, 5011}));
    // The notice id is sent as sunId. The reloaded page ends with 5011, which moved up when 5005
    // went.
    QCOMPARE(requests("notice", "delete").first().params.value("sunId").toString(), QString("5005"));
}

// Escape on a freeze notice leaves the row where it is: a hidden row would leave a gap.
void tst_DialogNewsCenter::escapeKeepsTheFreezeRow()
{
    openCentre();
    QTest::mouseClick(m_centre->findChild<QPushButton *>("PButtonMore"), Qt::LeftButton);
    QTRY_COMPARE(rows().size(), 15);
    auto *freeze = qobject_cast<DialogFreezeClassItem *>(rows().at(4));
    QVERIFY(freeze);
    // isVisibleTo asks whether the row would show whenever the centre does, so it notices a row
    // that was hidden itself.
    QVERIFY(freeze->isVisibleTo(m_centre));
    QTest::keyClick(freeze, Qt::Key_Escape);
    QVERIFY(freeze->isVisibleTo(m_centre));
    // A hidden row would still be counted, so this check alone would not be enough.
    QCOMPARE(rows().size(), 15);
}

void tst_DialogNewsCenter::failedDeletionKeepsTheRow()
{
    openCentre();
    // Scripted after the centre has loaded, so the failure meets the deletion.
    m_world->platform.script("cds", "notice", "delete", FakeReply::status(502));
    NoticeRecorder notices;
    QVERIFY(choose(row(5002), "删除"));
    QTRY_COMPARE(notices.last(), QString("网络异常，删除消息失败！"));
    // The row may go only after a successful reply; here it stays with its place and its menu.
    QVERIFY(row(5002));
    QCOMPARE(rows().size(), 10);
}

void tst_DialogNewsCenter::agreedFriendApplicationAddsTheFriend()
{
    openCentre();
    // A pending application offers both answers. Once agreed, these give way to the entry into the
    // chat with the friend.
    QCOMPARE(menuOf(row(5001)), QStringList({"同意", "拒绝", "用户信息", "删除"}));
    QVERIFY(choose(row(5001), "同意"));
    QTRY_COMPARE(m_home->findChildren<WidgetFriend *>().size(), 3);
    // Compared without waiting: the row has to be updated by the time the home window shows the
    // third friend.
    QCOMPARE(row(5001)->findChild<QLabel *>("LabelStatus")->text(), QString("已同意"));
    QCOMPARE(menuOf(row(5001)), QStringList({"进入好友答疑", "用户信息", "删除"}));
    // Asks the simulator itself, so the friendship exists on the platform and not just in the
    // windows.
    QVERIFY(m_world->data().areFriends(1001, 1004));
    const QJsonObject sent = requests("user", "saveOrUpdateApply").first().params;
    // The application has an id of its own, 6001, apart from the notice's id 5001.
    QCOMPARE(sent.value("safId").toString(), QString("6001"));
    QCOMPARE(sent.value("applyStatus").toString(), QString("2"));
    QCOMPARE(sent.value("flag").toString(), QString("2"));
}

void tst_DialogNewsCenter::courseApplicationsAgreedAndRefused_data()
{
    QTest::addColumn<int>("sunId");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("menuAfter");
    QTest::addColumn<int>("ciId");
    QTest::addColumn<bool>("enrolled");
    QTest::newRow("agreed") << 5002 << "同意" << "已同意" << QStringList({"进入课程答疑", "删除"}) << 2001 << true;
    // A refusal leaves nothing but deletion in the menu and no new member in the course, while
    // agreeing adds the entry into the course chat.
    QTest::newRow("refused") << 5003 << "拒绝" << "已拒绝" << QStringList({"删除"}) << 2002 << false;
}

void tst_DialogNewsCenter::courseApplicationsAgreedAndRefused()
{
    QFETCH(int, sunId);
    QFETCH(QString, answer);
    QFETCH(QString, status);
    QFETCH(QStringList, menuAfter);
    QFETCH(int, ciId);
    QFETCH(bool, enrolled);
    openCentre();
    // Unlike a friend application, one for a course has no entry for the user's details.
    QCOMPARE(menuOf(row(sunId)), QStringList({"同意", "拒绝", "删除"}));
    QVERIFY(choose(row(sunId), answer));
    QTRY_COMPARE(row(sunId)->findChild<QLabel *>("LabelStatus")->text(), status);
    QCOMPARE(menuOf(row(sunId)), menuAfter);
    // Looks for the applicant among the simulator's members: 1005 for course 2001 and 1006 for
    // 2002.
    bool isMember = false;
    for (const QJsonValue &member : m_world->data().course(ciId).value("members").toArray())
        isMember = isMember || member.toObject().value("uiId").toInt() == (ciId == 2001 ? 1005 : 1006);
    QCOMPARE(isMember, enrolled);
}

void tst_DialogNewsCenter::refusedAnswerKeepsTheChoice()
{
    openCentre();
    // The platform answers with an error text of its own, which has to reach the user unchanged.
    m_world->platform.script("rms", "courseApply", "saveOrUpdate",
                             FakeReply::json(FakePlatform::errorReply(QStringLiteral("您无权处理该申请"))));
    NoticeRecorder notices;
    QVERIFY(choose(row(5002), "拒绝"));
    QTRY_COMPARE(notices.last(), QString("您无权处理该申请"));
    // The status changes after the platform has accepted the answer; here it keeps waiting and
    // both answers can be chosen again.
    QCOMPARE(row(5002)->findChild<QLabel *>("LabelStatus")->text(), QString("等待同意"));
    QCOMPARE(menuOf(row(5002)), QStringList({"同意", "拒绝", "删除"}));
}

void tst_DialogNewsCenter::classStartNoticeEntersTheClassroom()
{
    openCentre();
    // The class has not started on the platform, so no classroom opens here.
    m_world->platform.script("rms", "course", "joinClass",
                             FakeReply::json(FakePlatform::errorReply(QStringLiteral("课堂尚未开始"))));
    NoticeRecorder notices;
    // Two quick choices make one entry.
    QVERIFY(choose(row(5004), "进入教室"));
    // Chosen before the test waits for a reply, so the first entry is still under way and this one
    // has to be ignored.
    QVERIFY(choose(row(5004), "进入教室"));
    // The entry takes two requests, first the lessons of the course and then joinClass, whose
    // refusal ends it with this notice.
    QTRY_COMPARE(notices.last(), QString("课堂尚未开始"));
    // Counted after the chain has ended, so a second entry would show here or in the joins below.
    QCOMPARE(requests("coursePeroid", "queryCpiListByCiId").size(), 1);
    const QList<FakeRequest> joins = requests("course", "joinClass");
    QCOMPARE(joins.size(), 1);
    QCOMPARE(joins.first().params.value("ciId").toString(), QString("2001"));
    QCOMPARE(joins.first().params.value("uiId").toString(), QString("1001"));
    // The entry is over: the row may enter again.
    QVERIFY(choose(row(5004), "进入教室"));
    // A row that stayed blocked after the refusal would leave this count at one.
    QTRY_COMPARE(requests("coursePeroid", "queryCpiListByCiId").size(), 2);
}

void tst_DialogNewsCenter::classStartNoticeWithoutLessonEntersNothing_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    // A successful reply with two lessons, both frozen: the list is not empty, yet it holds no
    // lesson to enter.
    const QJsonArray frozen{QJsonObject{{"ciId", 2001}, {"cpiId", 3001}, {"cpiName", "第一课"}, {"isFreeze", 1}},
                            QJsonObject{{"ciId", 2001}, {"cpiId", 3002}, {"cpiName", "第二课"}, {"isFreeze", 1}}};
    QTest::newRow("lessons without answer") << FakeReply::status(503) << "网络异常，请求失败！";
    QTest::newRow("lessons refused") << FakeReply::json(FakePlatform::errorReply("课程已删除")) << "课程已删除";
    QTest::newRow("only frozen lessons") << FakeReply::json(FakePlatform::okReply(frozen))
                                         << "该课程无课节信息，无法进入教室！";
}

// No lesson to enter: the row says why, joins nothing and may try again.
void tst_DialogNewsCenter::classStartNoticeWithoutLessonEntersNothing()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    openCentre();
    // Has to stand before the first choice, whose lesson request is to meet this reply.
    m_world->platform.script("rms", "coursePeroid", "queryCpiListByCiId", reply);
    NoticeRecorder notices;
    QVERIFY(choose(row(5004), "进入教室"));
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    // Without a lesson the chain stops before joinClass.
    QCOMPARE(requests("course", "joinClass").size(), 0);
    // The row is free again: a second choice asks for the lessons once more.
    m_world->platform.script("rms", "course", "joinClass",
                             FakeReply::json(FakePlatform::errorReply(QStringLiteral("课堂尚未开始"))));
    QVERIFY(choose(row(5004), "进入教室"));
    QTRY_COMPARE(requests("coursePeroid", "queryCpiListByCiId").size(), 2);
    // Getting as far as joinClass means that the second lesson request was answered with lessons
    // again, so the scripted reply served the first one alone.
    QTRY_COMPARE(notices.last(), QString("课堂尚未开始"));
}

void tst_DialogNewsCenter::rechargeEntryClosesTheCentre()
{
    openCentre();
    QVERIFY(choose(row(5010), "进入充值中心"));
    // Choosing the entry has to close the centre itself; the test does not close it.
    QTRY_VERIFY(m_centre->isHidden());
    QCOMPARE(m_centre->result(), int(QDialog::Rejected));
}

void tst_DialogNewsCenter::rowOutlivesItsOpenCard()
{
    openCentre();
    // A guarded pointer, because it has to tell whether the row object still exists after row()
    // has stopped finding it.
    QPointer<WidgetNewsItem> applying = row(5001);
    bool isKeptWhileOpen = false;
    // The deletion's reply comes while the row's card is open: the row leaves the list
    // at once but lives until its card is closed.
    SocialTestKit::whenModalOf<DialogFriend>([&](DialogFriend *card) {
        // The card's own event loop delivers the deletion's reply. The row must be out of the
        // layout at this point while the object behind it is still alive.
        QTRY_VERIFY(!row(5001));
        isKeptWhileOpen = !applying.isNull();
        card->reject();
    });
    // The deletion is sent but not awaited, so its reply is still to come when the next choice
    // opens the card.
    QVERIFY(choose(applying, "删除"));
    QVERIFY(choose(applying, "用户信息"));
    QTRY_VERIFY(isKeptWhileOpen);
    // Closing the card releases the row, which has to be destroyed then and not kept for good.
    QTRY_VERIFY(applying.isNull());
}

KUVO_TEST_MAIN(tst_DialogNewsCenter)
#include "tst_DialogNewsCenter.moc"

// The list scrolls by a 4 px bar whose light handle stands where the list is: at the top
// of the bar while the first notices show, at its bottom at the end of the list.
void tst_DialogNewsCenter::thinScrollBarFollowsTheList()
{
    openCentre();
    QScrollBar *bar = m_centre->findChild<QScrollArea *>("SAreaNews")->verticalScrollBar();
    // The bar appears once the rows are higher than the visible area, so the layout has to settle
    // first.
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->width(), 4);
    const QColor handle("#eaeaea");
    // Each call grabs the bar anew, so the colour belongs to its present position. Column 1 lies
    // inside the 4 pixels of width.
    const auto colourAt = [bar](int y) { return bar->grab().toImage().pixelColor(1, y); };
    QCOMPARE(bar->value(), 0);
    // Sampled two pixels below the top and, next, as close to the bottom: the handle's colour may
    // be found at one end alone, which also rules out a handle that fills the whole bar.
    QCOMPARE(colourAt(2), handle);
    QVERIFY(colourAt(bar->height() - 3) != handle);
    // Scrolling to the maximum has to swap the two results.
    bar->setValue(bar->maximum());
    QCOMPARE(colourAt(bar->height() - 3), handle);
    QVERIFY(colourAt(2) != handle);
}
