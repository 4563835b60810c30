/*
 * Searches on a WidgetSearchCourseList page and checks its rows, the requests the simulated
 * platform recorded, the chat rooms joined and the notices shown. A search reply fills a table
 * with row widgets, and a free course the user has no part in also sets off an order; once that
 * order is answered, the course's chat room is joined. Some tests search the simulator's own
 * courses, others script replies, which must be done before the request they are meant for. There
 * is no init() here: each test resets the shared world itself with the user it needs, and
 * cleanup() lets pending replies run out.
 */
#include "CoursesWorld.h"
#include "NoticeRecorder.h"

#include "core/ChatClient.h"
#include "core/LoginState.h"
#include "courses/WidgetSearchCourseList.h"
#include "courses/WidgetSearchCourseListItem.h"

#include "TestMain.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

// Lets failedSearchKeepsTheList_data() use replies as a column, which QFETCH reads back by
// meta-type.
Q_DECLARE_METATYPE(FakeReply)

// The course search page and its rows against the simulator: the buttons each row
// shows for the user, the free orders that enrol the user, the paging, the application
// to join, and replies that come late.
class tst_WidgetSearchCourseList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void rowButtons_data();
    void rowButtons();
    void freeOrdersEnrolTheUser_data();
    void freeOrdersEnrolTheUser();
    void freeOrderOnlyOnceOnItsWayAndAfterSuccess();
    void failedFreeOrderMayBeRepeated();
    void pagingAsksPagesOfTheSameSearch();
    void lateReplyIsDropped();
    void failedSearchKeepsTheList_data();
    void failedSearchKeepsTheList();
    void applyingToJoin_data();
    void applyingToJoin();

private:
    static WidgetSearchCourseListItem *rowOf(const WidgetSearchCourseList &page, int ciId);
    static QList<int> shownCourses(const WidgetSearchCourseList &page);
    QList<int> orderedCourses() const;
    // A search reply of courses 3001 … of a teacher 1011, free unless `price` says.
    static FakeReply coursesReply(int count, int totalPages, double price = 0);

    CoursesWorld m_world;
};

void tst_WidgetSearchCourseList::initTestCase()
{
    QVERIFY(m_world.isReady());
}

void tst_WidgetSearchCourseList::cleanup()
{
    // The replies of one test's orders and searches must not reach the next one.
    QVERIFY(m_world.roundTrip());
    // Keeps the event loop going a little longer for work that a reply only sets off.
    QTest::qWait(50);
}

// Returns null while there is no such row, so callers wait for it with QTRY_VERIFY before using
// it. isVisibleTo() asks whether the row would show if the page did, so this works in tests that
// never call show(), and rows that are hidden do not count.
WidgetSearchCourseListItem *tst_WidgetSearchCourseList::rowOf(const WidgetSearchCourseList &page, int ciId)
{
    for (auto *row : page.findChildren<WidgetSearchCourseListItem *>()) {
        if (row->course().ciId == ciId && row->isVisibleTo(const_cast<WidgetSearchCourseList *>(&page)))
            return row;
    }
    return nullptr;
}

// Reads the table row by row and from left to right, so the ids come in the order shown. Cells
// without a course widget are passed over.
QList<int> tst_WidgetSearchCourseList::shownCourses(const WidgetSearchCourseList &page)
{
    const auto *table = page.findChild<QTableWidget *>("tableWidget");
    QList<int> ids;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            if (auto *item = qobject_cast<WidgetSearchCourseListItem *>(table->cellWidget(row, column)))
                ids << item->course().ciId;
        }
    }
    return ids;
}

// The ids stay in the order of the requests and repeats are kept, so a course ordered twice
// appears twice. The goods id travels as text and is turned into a number here.
QList<int> tst_WidgetSearchCourseList::orderedCourses() const
{
    QList<int> ids;
    for (const QJsonObject &order : m_world.requests("orders", "saveOrUpdate"))
        ids << order.value("noGoodsId").toString().toInt();
    return ids;
}

// Ids count up from 3001, so a count of 3 gives 3001, 3002 and 3003. totalPages is reported as
// given and need not fit the count. A price above 0 keeps the page from sending free orders, for
// tests that are about something else.
FakeReply tst_WidgetSearchCourseList::coursesReply(int count, int totalPages, double price)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        rows.append(QJsonObject{{"ciId", 3001 + i}, {"tiId", 1011}, {"ciName", QString("课程%1").arg(i)},
                                {"ciPrice", price}, {"cjuType", 0}, {"cajStatus", 0}, {"ciType", 1}});
    }
    return FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", rows}, {"totalPages", totalPages}}));
}

void tst_WidgetSearchCourseList::rowButtons_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<int>("ciId");
    QTest::addColumn<QString>("shown");   // b: buy, a: apply, c: classroom, q: question chat
    QTest::addColumn<QString>("apply");   // the apply button's text; "-" disabled
    QTest::newRow("student of 2001") << 1002 << 2001 << "cq" << "申请加入";
    QTest::newRow("priced 2002 for a student of another") << 1002 << 2002 << "ba" << "申请加入";
    // 1002 is no student of 2003, but the course is free, so the buttons expected are those of a
    // member after the search has ordered it.
    QTest::newRow("free 2003: enrolled by the search") << 1002 << 2003 << "cq" << "申请加入";
    // With an application waiting the button stays in view, disabled and with another text, and
    // buying is still offered.
    QTest::newRow("2002 with an application waiting") << 1006 << 2002 << "ba" << "-申请中";
    QTest::newRow("assistant of 2001") << 1003 << 2001 << "cq" << "申请加入";
    QTest::newRow("teacher of 2002") << 1001 << 2002 << "cq" << "申请加入";
}

void tst_WidgetSearchCourseList::rowButtons()
{
    QFETCH(int, userId);
    QFETCH(int, ciId);
    QFETCH(QString, shown);
    QFETCH(QString, apply);
    m_world.reset(userId);
    NoticeRecorder notices;
    WidgetSearchCourseList page;
    page.show();
    page.search("");
    QTRY_VERIFY(rowOf(page, ciId));
    WidgetSearchCourseListItem *row = rowOf(page, ciId);
    // isHidden() reads the button's own state, whatever its parents do. The text and enabled state
    // below are checked even in rows where the apply button is hidden.
    const auto isShown = [row](const char *name) { return !row->findChild<QPushButton *>(name)->isHidden(); };
    QCOMPARE(isShown("pushButtonBuyCourse"), shown.contains('b'));
    QCOMPARE(isShown("pushButtonApplyJoin"), shown.contains('a'));
    QCOMPARE(isShown("pushButtonEnterClassroom"), shown.contains('c'));
    QCOMPARE(isShown("pushButtonEnterQuestion"), shown.contains('q'));
    auto *applyButton = row->findChild<QPushButton *>("pushButtonApplyJoin");
    QCOMPARE(applyButton->isEnabled(), !apply.startsWith('-'));
    // The leading "-" is only a mark of the test data: "-申请中" means a disabled button whose text
    // is "申请中".
    QCOMPARE(applyButton->text(), apply.mid(apply.startsWith('-') ? 1 : 0));
}

void tst_WidgetSearchCourseList::freeOrdersEnrolTheUser_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<QList<int>>("ordered");
    // Free: 2001 (1001's, 1002 a student, 1003 assisting), 2003 (1011's, 1012 a student),
    // 2004 (1012's, 1011 a student); 2002 costs 99.
    QTest::newRow("a student of 2001") << 1002 << QList<int>{2003, 2004};
    QTest::newRow("the assistant of 2001") << 1003 << QList<int>{2003, 2004};
    // 1011 teaches 2003 and studies in 2004, which leaves 2001 as the one free course to order.
    QTest::newRow("teacher of 2003, student of 2004") << 1011 << QList<int>{2001};
    QTest::newRow("somebody in no course") << 1004 << QList<int>{2001, 2003, 2004};
}

void tst_WidgetSearchCourseList::freeOrdersEnrolTheUser()
{
    QFETCH(int, userId);
    QFETCH(QList<int>, ordered);
    m_world.reset(userId);
    NoticeRecorder notices;
    WidgetSearchCourseList page;
    page.search("");
    // Waits for the number of orders first and compares sorted ids afterwards, so the order of
    // sending does not matter. The lists in the data rows must therefore be ascending.
    QTRY_COMPARE(orderedCourses().size(), ordered.size());
    QList<int> sorted = orderedCourses();
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, ordered);
    // One order stands for all here: it must carry the user and the login ticket besides its fixed
    // fields.
    const QJsonObject order = m_world.requests("orders", "saveOrUpdate").constFirst();
    QCOMPARE(order.value("uiId").toString(), QString::number(userId));
    QCOMPARE(order.value("ticketId").toString(), g_strTicketId);
    QCOMPARE(order.value("noPayType").toString(), QString("2"));
    QCOMPARE(order.value("source").toString(), QString("pc"));
    QCOMPARE(order.value("flag").toString(), QString("1"));
    // Each order answered enrols the user, and the course's chat room is joined.
    for (int ciId : ordered)
        QTRY_VERIFY(m_world.messages.joinedCount(ciId) > 0);
    QVERIFY(notices.texts().isEmpty());
    for (int ciId : ordered) {
        // Looks at the member list held by the simulator, so the enrolment is proved on the
        // platform's side and not just on the page.
        const QJsonArray members = m_world.sim.data.course(ciId).value("members").toArray();
        QVERIFY(std::any_of(members.begin(), members.end(), [userId](const QJsonValue &member) {
            return member.toObject().value("uiId").toInt() == userId;
        }));
    }
}

void tst_WidgetSearchCourseList::freeOrderOnlyOnceOnItsWayAndAfterSuccess()
{
    m_world.reset(1004);
    // The platform keeps reporting no relation to the course, whatever was ordered.
    m_world.sim.platform.script("rms", "course", "searchCourseList", coursesReply(1, 1), -1);
    // The 400 ms leave the first order unanswered while the second search gets its reply, so that
    // search meets an order still on its way.
    m_world.sim.platform.script("mbs", "orders", "saveOrUpdate",
                                FakeReply::json(FakePlatform::okReply(QJsonObject{{"noGoodsId", 3001}})).delayed(400));
    WidgetSearchCourseList page;
    page.search("课程");
    QTRY_COMPARE(orderedCourses(), QList<int>{3001});
    page.search("课程");
    QTRY_COMPARE(m_world.requests("course", "searchCourseList").size(), 2);
    // Joining the chat room shows that the order has succeeded. The third search therefore tests
    // the other case, a finished order that the platform still does not report.
    QTRY_VERIFY(m_world.messages.joinedCount(3001) > 0);
    page.search("课程");
    QTRY_COMPARE(m_world.requests("course", "searchCourseList").size(), 3);
    // Gives a wrongly repeated order time to be recorded before the list is compared.
    QVERIFY(m_world.roundTrip());
    QCOMPARE(orderedCourses(), QList<int>{3001});
}

void tst_WidgetSearchCourseList::failedFreeOrderMayBeRepeated()
{
    m_world.reset(1004);
    m_world.sim.platform.script("rms", "course", "searchCourseList", coursesReply(1, 1), -1);
    // Spoils only the first order.
    m_world.sim.platform.script("mbs", "orders", "saveOrUpdate", FakeReply::raw("not json"));
    NoticeRecorder notices;
    WidgetSearchCourseList page;
    page.search("课程");
    // The failure must have been handled before the next search; until then the order counts as on
    // its way and would not be repeated.
    QTRY_COMPARE(notices.texts(), QStringList{"网络异常，获取用户列表失败！"});
    QCOMPARE(m_world.messages.joinedCount(3002), 0);
    page.search("课程");
    // The same course twice: a failure lets the next search order it again.
    QTRY_COMPARE(orderedCourses(), (QList<int>{3001, 3001}));
}

void tst_WidgetSearchCourseList::pagingAsksPagesOfTheSameSearch()
{
    m_world.reset(1004);
    // Eight courses at a price of 5, so no orders mix in, and 23 pages to move through.
    m_world.sim.platform.script("rms", "course", "searchCourseList", coursesReply(8, 23, 5), -1);
    WidgetSearchCourseList page;
    page.search("数学");
    auto *last = page.findChild<QPushButton *>("pushButton_LastPage");
    auto *bar = page.findChild<QWidget *>("widgetPageNumber");
    QTRY_VERIFY(!bar->isHidden());
    // Eight courses in four rows, so two stand side by side.
    QCOMPARE(page.findChild<QTableWidget *>("tableWidget")->rowCount(), 4);
    last->click();
    QTRY_COMPARE(m_world.requests("course", "searchCourseList").size(), 2);
    const QJsonObject lastPage = m_world.requests("course", "searchCourseList").constLast();
    // Paging keeps the search word and asks for page 23 with 8 rows. Unlike the request of a new
    // search further down, it carries no ciStatus, and comparing whole objects pins that
    // difference.
    QCOMPARE(lastPage, (QJsonObject{{"uiId", "1004"}, {"searchName", "数学"}, {"page", "23"}, {"rows", "8"}}));
    // Page 23 falls on the third number button, and the fourth is hidden because there is no page
    // 24.
    QTRY_COMPARE(page.findChild<QPushButton *>("pushButton_3page")->isChecked(), true);
    QVERIFY(page.findChild<QPushButton *>("pushButton_4page")->isHidden());
    // A new search starts at page 1 again, with the first number button checked.
    page.search("语文");
    QTRY_COMPARE(m_world.requests("course", "searchCourseList").size(), 3);
    QCOMPARE(m_world.requests("course", "searchCourseList").constLast(),
             (QJsonObject{{"uiId", "1004"}, {"searchName", "语文"}, {"page", "1"}, {"ciStatus", "1"}, {"rows", "8"}}));
    QTRY_VERIFY(page.findChild<QPushButton *>("pushButton_1page")->isChecked());
    // The number buttons change their texts as the pages move on, so the first one must be back at
    // "1".
    QCOMPARE(page.findChild<QPushButton *>("pushButton_1page")->text(), QString("1"));
}

void tst_WidgetSearchCourseList::lateReplyIsDropped()
{
    m_world.reset(1004);
    // Only the first search gets this slow reply with courses 3001 to 3003; the second is answered
    // by the simulator itself.
    m_world.sim.platform.script("rms", "course", "searchCourseList", coursesReply(3, 1, 5).delayed(300));
    WidgetSearchCourseList page;
    page.search("旧");
    // The first request has to reach the simulator before the second search starts, or the slow
    // reply could go to the wrong one.
    QTRY_COMPARE(m_world.requests("course", "searchCourseList").size(), 1);
    page.search("入门");
    QTRY_COMPARE(shownCourses(page), QList<int>{2002});
    // 400 ms is longer than the 300 ms delay, so the old reply has had time to arrive, and the
    // list must still show 2002 alone.
    QTest::qWait(400);
    QCOMPARE(shownCourses(page), QList<int>{2002});
}

void tst_WidgetSearchCourseList::failedSearchKeepsTheList_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no answer") << FakeReply::raw("<html>502</html>") << "网络异常，请求失败！";
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("搜索服务维护中")) << "搜索服务维护中";
}

void tst_WidgetSearchCourseList::failedSearchKeepsTheList()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    m_world.reset(1004);
    WidgetSearchCourseList page;
    // A successful search comes first so that there is a list to keep. The failure is scripted
    // only afterwards, or it would hit this search.
    page.search("入门");
    QTRY_COMPARE(shownCourses(page), QList<int>{2002});
    m_world.sim.platform.script("rms", "course", "searchCourseList", reply);
    NoticeRecorder notices;
    page.search("数学");
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    QCOMPARE(shownCourses(page), QList<int>{2002});
}

void tst_WidgetSearchCourseList::applyingToJoin_data()
{
    QTest::addColumn<bool>("isRefused");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isEnabled");
    QTest::newRow("accepted") << false << "申请中" << false;
    // The text expected after a refusal is the one the button had at the start; only the enabled
    // state tells the two moments apart.
    QTest::newRow("refused: may apply again") << true << "申请加入" << true;
}

void tst_WidgetSearchCourseList::applyingToJoin()
{
    QFETCH(bool, isRefused);
    QFETCH(QString, text);
    QFETCH(bool, isEnabled);
    m_world.reset(1002);
    if (isRefused)
        m_world.sim.platform.script("rms", "courseApply", "saveOrUpdate",
                                    FakeReply::json(FakePlatform::errorReply("申请太频繁")));
    NoticeRecorder notices;
    WidgetSearchCourseList page;
    page.search("几何");
    QTRY_VERIFY(rowOf(page, 2002));
    auto *apply = rowOf(page, 2002)->findChild<QPushButton *>("pushButtonApplyJoin");
    apply->click();
    // The button is disabled within the click, before any reply, so a second click cannot send
    // another application.
    QVERIFY(!apply->isEnabled());
    QTRY_COMPARE(m_world.requests("courseApply", "saveOrUpdate").size(), 1);
    QCOMPARE(m_world.requests("courseApply", "saveOrUpdate").constFirst(),
             (QJsonObject{{"cajStatus", "1"}, {"ciId", "2002"}, {"flag", "1"}, {"uiId", "1002"}}));
    // When the application is accepted, the change of text is what is waited for, and the button
    // stays disabled. When it is refused, the wait that matters is for the button to be enabled
    // again, since the click had disabled it. The notices are read only after both.
    QTRY_COMPARE(apply->text(), text);
    QTRY_COMPARE(apply->isEnabled(), isEnabled);
    QCOMPARE(notices.texts(), isRefused ? QStringList{"申请太频繁"} : QStringList());
}

// Supplies the program's entry point for this test class.
KUVO_TEST_MAIN(tst_WidgetSearchCourseList)
#include "tst_WidgetSearchCourseList.moc"
