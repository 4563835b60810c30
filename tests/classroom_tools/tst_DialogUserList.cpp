/*
 * Drives the member list dialog against a fake platform and message server, with a recording
 * classroom in place of the real one. A test enters a course, lets the list fetch its own row and
 * often the whole list, then acts on it and compares rows, recorded calls and platform requests.
 * The world is built once and shared, while classroom and list are made anew for each test, so
 * cleanup has to undo what a test changed in the world. Answers come asynchronously, hence the
 * waits before most checks.
 */
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/ChatClient.h"
#include "core/Clock.h"
#include "core/LoginState.h"

#include "MemberListWorld.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>

// QFETCH carries table values in a QVariant, which needs the type declared; failuresAreShown_data
// has a FakeReply column.
Q_DECLARE_METATYPE(FakeReply)

namespace {

constexpr int kTeacher = 1001;
constexpr int kStudent = 1002;
constexpr int kAssistant = 1003;
constexpr int kCourse = 2001;
constexpr int kSmallCourse = 2002;   // its teacher alone
// Together with the teacher, student and assistant this gives 247 + 3 = 250, which takes three
// pages of 100 rows.
constexpr int kExtraStudents = 247;  // course 2001 then has 250 members

// Reads the ids from top to bottom out of the layout itself, so tests see the order on screen. The
// cast is used unchecked: the layout may hold nothing but WidgetUser rows, so a spacer or another
// widget in it would break this helper.
QList<int> displayedIds(DialogUserList *list)
{
    auto *layout = list->findChild<QVBoxLayout *>("VLayoutUser");
    QList<int> ids;
    for (int i = 0; i < layout->count(); ++i)
        ids.append(qobject_cast<WidgetUser *>(layout->itemAt(i)->widget())->m_UserId);
    return ids;
}

} // namespace

class tst_DialogUserList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void ownRowIsFilledAndReported();
    void membersArriveInPages_data();
    void membersArriveInPages();
    void pageWithoutRowsEndsThePaging();
    void memberEnteringBeforeTheListKeepsItsRow();
    void enterAndLeaveMoveRowsAndKeepTimes();
    void presenceCoversEveryOnlineMember_data();
    void presenceCoversEveryOnlineMember();
    void forbidAllGoesThroughTheMessageServer();
    void muteAllClosesOpenMicrophonesButTheRunners_data();
    void muteAllClosesOpenMicrophonesButTheRunners();
    void failuresAreShown_data();
    void failuresAreShown();
    void rowsLieFlatOnTheForm();

private:
    // The list of `userId` in `courseId`, with its own row filled.
    DialogUserList *openList(int userId, int courseId);
    // Opens the list of course 2001 and waits until all 250 rows are in the layout; null on a
    // timeout.
    DialogUserList *loadAll(int userId);

    std::unique_ptr<MemberListWorld> m_world;
    std::unique_ptr<RecordingClassroom> m_classroom;
    // Built with a plain pointer to m_classroom. Declared after it, so it is also destroyed before
    // it.
    std::unique_ptr<DialogUserList> m_list;
};

// If the world does not come up, the failed check here keeps Qt Test from running any of the test
// functions.
void tst_DialogUserList::initTestCase()
{
    m_world = std::make_unique<MemberListWorld>(kExtraStudents);
    QVERIFY(m_world->isReady());
}

void tst_DialogUserList::cleanup()
{
    // The list goes first, because it was given a plain pointer to the classroom.
    m_list.reset();
    m_classroom.reset();
    m_world->platform.clearRequests();
    // A test's ManualClock is a local of that test and is gone by now, so its pointer must not
    // stay installed.
    Clock::install(nullptr);
    // The shared world outlives the test, and a student left forbidden would change the rows that
    // later tests load.
    m_world->setShutup(kStudent, false);
}

// Meant for one call per test: it replaces m_classroom before m_list, so a second call would
// destroy the classroom while the old list still points to it. Returns null when the own row is
// not reported within ten seconds, which callers check with QVERIFY.
DialogUserList *tst_DialogUserList::openList(int userId, int courseId)
{
    m_world->enter(userId, courseId);
    m_classroom = std::make_unique<RecordingClassroom>();
    m_list = std::make_unique<DialogUserList>(m_classroom.get());
    m_list->SelfAdd();
    // QVERIFY returns without a value and cannot be used in a function that returns a pointer, so
    // a timeout is passed on as null.
    if (!QTest::qWaitFor([this] { return !m_classroom->callsOf("SelfAddComplete").isEmpty(); }, 10000))
        return nullptr;
    return m_list.get();
}

DialogUserList *tst_DialogUserList::loadAll(int userId)
{
    DialogUserList *list = openList(userId, kCourse);
    if (!list)
        return nullptr;
    list->queryUserList();
    if (!QTest::qWaitFor([list] { return displayedIds(list).size() == kExtraStudents + 3; }, 20000))
        return nullptr;
    return list;
}

void tst_DialogUserList::ownRowIsFilledAndReported()
{
    DialogUserList *list = openList(kStudent, kCourse);
    QVERIFY(list);
    const WidgetUser *own = list->findUserWidget(kStudent);
    QVERIFY(own);
    QCOMPARE(own->m_Identity, 1);
    QCOMPARE(own->m_NickName, QStringLiteral("李同学"));
    QCOMPARE(own->m_cjuId, 200102);
    QCOMPARE(own->m_TerminalType, 1);
    QVERIFY(own->m_IsOnline);
    // SelfAdd uses the same platform method as the full list but asks for one user through
    // cjuUiId. The log is cleared after each test, so the first entry is this test's own request.
    const QJsonObject params = m_world->requestsOf("queryUserListByCiId").first().params;
    QCOMPARE(params.value("cjuUiId").toString(), QString::number(kStudent));
    QCOMPARE(params.value("flag").toString(), QStringLiteral("3"));
    QCOMPARE(m_classroom->calls, QStringList({"SelfAddComplete"}));
    QCOMPARE(m_classroom->handUpText, QStringLiteral("0/1"));
}

void tst_DialogUserList::membersArriveInPages_data()
{
    QTest::addColumn<int>("course");
    QTest::addColumn<int>("members");
    QTest::addColumn<int>("pages");
    // Pages hold 100, 100 and 50 rows.
    QTest::newRow("250 members, three pages of 100") << kCourse << kExtraStudents + 3 << 3;
    QTest::newRow("one page: no second request") << kSmallCourse << 1 << 1;
}

void tst_DialogUserList::membersArriveInPages()
{
    QFETCH(int, course);
    QFETCH(int, members);
    QFETCH(int, pages);
    DialogUserList *list = openList(kTeacher, course);
    QVERIFY(list);
    // Drops the request that filled the own row; otherwise it would be counted as a page below.
    m_world->platform.clearRequests();
    QSignalSpy requests(&m_world->platform, &FakePlatform::requestReceived);
    list->queryUserList();
    // Only a lower bound, so that the wait cannot miss its moment; the exact number is compared
    // once things are quiet.
    QTRY_VERIFY_WITH_TIMEOUT(requests.count() >= pages, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(displayedIds(list).size(), members, 20000);
    // Half a second without a request shows that the paging stopped at the last page.
    QVERIFY(!requests.wait(500));
    const QList<FakeRequest> asked = m_world->requestsOf("queryUserListByCiId");
    QCOMPARE(asked.size(), pages);
    for (int page = 0; page < pages; ++page) {
        // Pages are numbered from 1 and sent as text: loop index 0 must have asked for "1".
        QCOMPARE(asked.at(page).params.value("page").toString(), QString::number(page + 1));
        QCOMPARE(asked.at(page).params.value("rows").toString(), QStringLiteral("100"));
    }
    // Everybody but the own row got the nickname from the list.
    QCOMPARE(m_classroom->callsOf("GetUserInfoComplete").size(), members - 1);
    // Each row takes 45 pixels, so 250 members need a content height of 11250 and a single one 45.
    QCOMPARE(list->findChild<QWidget *>("SAWContentsUser")->height(), 45 * members);
    QCOMPARE(displayedIds(list).first(), kTeacher);
}

// The answer claims nine pages but brings no rows. The empty page must win over totalPages, or the
// list would go on asking for pages 2 to 9.
void tst_DialogUserList::pageWithoutRowsEndsThePaging()
{
    DialogUserList *list = openList(kTeacher, kCourse);
    QVERIFY(list);
    m_world->platform.clearRequests();
    const QJsonObject emptyPage{{"code", 0}, {"msg", ""}, {"body", QJsonObject{{"rows", QJsonArray()}, {"totalPages", 9}}}};
    // Scripted only after openList, because SelfAdd asks the same method and would otherwise get
    // the empty page.
    m_world->platform.script("rms", "courseJoinUser", "queryUserListByCiId", FakeReply::json(emptyPage));
    QSignalSpy requests(&m_world->platform, &FakePlatform::requestReceived);
    list->queryUserList();
    QVERIFY(requests.wait(5000));
    QVERIFY(!requests.wait(800));
    QCOMPARE(m_world->requestsOf("queryUserListByCiId").size(), 1);
}

void tst_DialogUserList::memberEnteringBeforeTheListKeepsItsRow()
{
    DialogUserList *list = openList(kTeacher, kCourse);
    QVERIFY(list);
    list->user_enter_room(kStudent, 1 | 2);
    // The entry asks the platform for the student's record. It has to be finished before the
    // record changes below, or the row could pick up the new state from that request.
    QTRY_COMPARE(m_classroom->callsOf("UserEnterRoomComplete"), QStringList({"UserEnterRoomComplete 1002"}));
    WidgetUser *entered = list->findUserWidget(kStudent);
    // The platform forbids the student after the entry: the list's record would say so,
    // but the row made on entry is not touched by the list.
    m_world->setShutup(kStudent, true);
    list->queryUserList();
    QTRY_COMPARE_WITH_TIMEOUT(displayedIds(list).size(), kExtraStudents + 3, 20000);
    // Compares pointers: the list must keep the very row object made on entry, not put an equal
    // one in its place.
    QCOMPARE(list->findUserWidget(kStudent), entered);
    QCOMPARE(displayedIds(list).count(kStudent), 1);
    QVERIFY(entered->m_IsOnline);
    QVERIFY(!entered->isForbidChecked());
    QCOMPARE(m_classroom->callsOf("GetUserInfoComplete 1002").size(), 1);
    // Online teacher, then the online student, then the offline rest.
    QCOMPARE(displayedIds(list).mid(0, 3), QList<int>({kTeacher, kStudent, kAssistant}));
}

void tst_DialogUserList::enterAndLeaveMoveRowsAndKeepTimes()
{
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    // Installed before the list exists, so the times it takes come from this clock and move only
    // with advanceSeconds.
    Clock::install(&clock);
    const QDateTime start = clock.currentDateTime();
    DialogUserList *list = loadAll(kTeacher);
    QVERIFY(list);

    list->user_enter_room(kStudent, 1 | 2);
    // An entry puts the row at the very top, even above the online teacher, and a leave puts it at
    // the bottom. This differs from the order after loading, where the teacher comes first.
    QCOMPARE(displayedIds(list).first(), kStudent);
    QTRY_VERIFY(!m_classroom->callsOf("UserEnterRoomComplete").isEmpty());
    clock.advanceSeconds(10);
    list->user_leave_room(kStudent);
    QCOMPARE(displayedIds(list).last(), kStudent);
    QVERIFY(!list->findUserWidget(kStudent)->m_IsOnline);
    QCOMPARE(list->findUserWidget(kStudent)->m_TerminalType, -1);
    clock.advanceSeconds(10);
    list->user_enter_room(kStudent, 8);
    clock.advanceSeconds(10);
    list->user_leave_room(kStudent);

    // The student is in from 0 to 10 and from 20 to 30 seconds. First entry and last leave count,
    // so the ten seconds away are included and the result is 30, not 20.
    const PresenceTimes times = list->copyTimeMap().value(kStudent);
    QCOMPARE(times.enterTime, start);
    QCOMPARE(times.leaveTime, start.addSecs(30));
    // The own user gets no presence record.
    QVERIFY(!list->copyTimeMap().contains(kTeacher));
    QCOMPARE(list->onlineSeconds(kStudent), 30);
    // Camera 2 only: the flag of the second camera, the camera button keeps its state.
    const WidgetUser *row = list->findUserWidget(kStudent);
    QVERIFY(!row->m_HasCamera0);
    QVERIFY(row->m_HasCamera1);
    // State 2 means no microphone, as in muteAllClosesOpenMicrophonesButTheRunners.
    QCOMPARE(row->m_MicrophoneState, 2);
}

void tst_DialogUserList::presenceCoversEveryOnlineMember_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<int>("identity");
    QTest::newRow("student") << kStudent << 1;
    QTest::newRow("assistant") << kAssistant << 4;
    // The course is not set up with such a member here, so the student's row is given type 5 after
    // the entry.
    QTest::newRow("member of type 5") << kStudent << 5;
}

// The second class of a window: the first one's records are gone, so only the class
// start can give the member present all along a record, and the class end its leave time.
void tst_DialogUserList::presenceCoversEveryOnlineMember()
{
    QFETCH(int, userId);
    QFETCH(int, identity);
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    Clock::install(&clock);
    DialogUserList *list = loadAll(kTeacher);
    QVERIFY(list);
    list->user_enter_room(userId, 1 | 2);
    QTRY_VERIFY(m_classroom->callsOf("UserEnterRoomComplete").contains(QString("UserEnterRoomComplete %1").arg(userId)));
    // Set only after the entry is complete, so that its answer cannot arrive later and change the
    // identity again.
    list->findUserWidget(userId)->setIdentity(identity);
    list->resetTimers();  // the first class ended

    clock.advanceSeconds(300);
    const QDateTime start = clock.currentDateTime();
    list->startClassTimes();
    clock.advanceSeconds(600);
    // The clock stands at 9:15, inside the window from 8:05 to 10:05. The member is still present,
    // so the leave time becomes the current moment, 600 seconds after the class start at 9:05.
    list->recordTimes(start.addSecs(-3600), start.addSecs(3600));

    QVERIFY(list->copyTimeMap().contains(userId));
    const PresenceTimes times = list->copyTimeMap().value(userId);
    QCOMPARE(times.enterTime, start);
    QCOMPARE(times.leaveTime, start.addSecs(600));
    QCOMPARE(list->onlineSeconds(userId), 600);
    QVERIFY(!list->copyTimeMap().contains(kTeacher));
}

// Follows a click all the way round: the button sends saveOrUpdate to the platform, a command
// comes back over the chat connection, and only forbidLabelUpdate then changes button, caption and
// rows.
void tst_DialogUserList::forbidAllGoesThroughTheMessageServer()
{
    DialogUserList *list = loadAll(kTeacher);
    QVERIFY(list);
    ChatClient::instance()->joinRoom(kTeacher, kCourse, "127.0.0.1", m_world->messages.port());
    // The client must be in the room before the click, or it could miss the command that the click
    // causes.
    QTRY_COMPARE(m_world->messages.joinedCount(kCourse), 1);
    // Stands in for the classroom, which is only a recorder here. With the list as context object
    // the connection ends when cleanup deletes the list, although the ChatClient instance lives
    // on.
    connect(ChatClient::instance(), &ChatClient::signal_room_cmd_msg_received, list,
            [list](uint, uint, uint msgType, QJsonObject obj) {
                if (msgType == ChatMembersChanged)
                    list->forbidLabelUpdate(obj);
            });
    auto *button = list->findChild<QPushButton *>("PButtonAllForbid");
    auto *caption = list->findChild<QLabel *>("LabelAllForbid");

    // The order matters: the second pass lifts what the first one set, and so leaves the shared
    // course with nobody forbidden for the tests that follow.
    for (const bool isForbidding : {true, false}) {
        // Without this the second pass would find the request of the first one as well.
        m_world->platform.clearRequests();
        button->click();
        // Until 61 comes back the button and caption show the old state.
        QCOMPARE(button->isChecked(), !isForbidding);
        QTRY_COMPARE(m_world->requestsOf("saveOrUpdate").size(), 1);
        QCOMPARE(m_world->requestsOf("saveOrUpdate").first().params.value("flag").toString(),
                 isForbidding ? QStringLiteral("3") : QStringLiteral("4"));
        QTRY_COMPARE_WITH_TIMEOUT(button->isChecked(), isForbidding, 10000);
        QCOMPARE(caption->text(), isForbidding ? QStringLiteral("全体解除禁言") : QStringLiteral("全体禁言"));
        QCOMPARE(list->findUserWidget(kStudent)->isForbidChecked(), isForbidding);
        QCOMPARE(list->findUserWidget(kAssistant)->isForbidChecked(), isForbidding);
        QVERIFY(!list->findUserWidget(kTeacher)->isForbidChecked());
        // Looks into the platform's own data, to show that the change was stored and not just
        // displayed.
        QCOMPARE(m_world->seed.course(kCourse).value("members").toArray().first().toObject().value("isShutup").toInt(),
                 isForbidding ? 1 : 0);
    }
}

void tst_DialogUserList::muteAllClosesOpenMicrophonesButTheRunners_data()
{
    QTest::addColumn<int>("ownUser");
    QTest::addColumn<QStringList>("closed");
    // In display order: the assistant above the student.
    QTest::newRow("teacher: every open one but the runner's")
        << kTeacher << QStringList({"AudioInClose 1003", "AudioInClose 1002"});
    // The same three microphones are open, but a student's list must not close any of them.
    QTest::newRow("student: none") << kStudent << QStringList();
}

void tst_DialogUserList::muteAllClosesOpenMicrophonesButTheRunners()
{
    QFETCH(int, ownUser);
    QFETCH(QStringList, closed);
    DialogUserList *list = loadAll(ownUser);
    QVERIFY(list);
    g_nClassingUserId = kTeacher;
    // State 1 is an open microphone. Assistant and student have not entered the room, so the
    // expected calls also show that the state of the row decides and not whether the member is
    // online.
    for (int userId : {kTeacher, kStudent, kAssistant})
        list->findUserWidget(userId)->setMicrophoneState(1);
    // A member without a microphone is left alone.
    list->findUserWidget(displayedIds(list).last())->setMicrophoneState(2);
    list->slot_PButtonAllMute_clicked();
    QCOMPARE(m_classroom->callsOf("AudioInClose"), closed);
    g_nClassingUserId = -1;
}

// A row names the platform method to script, its reply, the step that sets off the request, the
// one notice expected and the classroom calls expected after that step.
void tst_DialogUserList::failuresAreShown_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("calls");
    // A success code with an empty list: the request worked, but the member was not found. The
    // refused reply below has code 1, and there the platform's own message is shown unchanged.
    const FakeReply noRows = FakeReply::json({{"code", 0}, {"msg", ""}, {"body", QJsonObject{{"rows", QJsonArray()}}}});
    const FakeReply refused = FakeReply::json({{"code", 1}, {"msg", QStringLiteral("课程已冻结")}});
    QTest::newRow("own record, no answer") << "queryUserListByCiId" << FakeReply::status(500) << "self"
                                           << QStringLiteral("网络异常，获取自身信息失败！") << QStringList();
    QTest::newRow("own record missing") << "queryUserListByCiId" << noRows << "self"
                                        << QStringLiteral("未能找到自身信息！") << QStringList();
    QTest::newRow("own record refused") << "queryUserListByCiId" << refused << "self"
                                        << QStringLiteral("课程已冻结") << QStringList();
    QTest::newRow("member list, no answer") << "queryUserListByCiId" << FakeReply::status(500) << "list"
                                            << QStringLiteral("网络异常，获取用户列表信息失败！") << QStringList();
    // The entry is reported to the classroom even when the member's record cannot be fetched,
    // unlike a failed SelfAdd, which reports nothing.
    QTest::newRow("entering member, no answer")
        << "queryUserListByCiId" << FakeReply::status(500) << "enter"
        << QStringLiteral("网络异常，获取用户信息失败！") << QStringList({"UserEnterRoomComplete 1002"});
    QTest::newRow("entering member missing") << "queryUserListByCiId" << noRows << "enter"
                                             << QStringLiteral("未能找到该用户信息！")
                                             << QStringList({"UserEnterRoomComplete 1002"});
    QTest::newRow("forbid all, no answer") << "saveOrUpdate" << FakeReply::status(502) << "forbid"
                                           << QStringLiteral("对所有用户进行禁言相关操作失败！") << QStringList();
    QTest::newRow("forbid all refused") << "saveOrUpdate" << refused << "forbid" << QStringLiteral("课程已冻结")
                                        << QStringList();
    // An empty method means that nothing is scripted; the fault lies in the command, whose user
    // 777 is not in the list.
    QTest::newRow("61 for a stranger") << "" << FakeReply() << "command"
                                       << QStringLiteral("用户列表中没有该用户！") << QStringList();
}

void tst_DialogUserList::failuresAreShown()
{
    QFETCH(QString, method);
    QFETCH(FakeReply, reply);
    QFETCH(QString, step);
    QFETCH(QString, text);
    QFETCH(QStringList, calls);
    NoticeRecorder notices;
    // Does the work of openList by hand, because in the "self" step the reply must be scripted
    // before the first SelfAdd.
    m_world->enter(kTeacher, kCourse);
    m_classroom = std::make_unique<RecordingClassroom>();
    m_list = std::make_unique<DialogUserList>(m_classroom.get());
    // The other steps need a filled own row first. Its SelfAddComplete is then dropped, so that
    // only calls of the step itself are compared.
    if (step != "self") {
        m_list->SelfAdd();
        QTRY_VERIFY(!m_classroom->callsOf("SelfAddComplete").isEmpty());
        m_classroom->calls.clear();
    }
    // Must follow the SelfAdd above, which asks queryUserListByCiId too and would use the scripted
    // failure.
    if (!method.isEmpty())
        m_world->platform.script("rms", "courseJoinUser", method, reply);
    if (step == "self")
        m_list->SelfAdd();
    else if (step == "list")
        m_list->queryUserList();
    else if (step == "enter")
        m_list->user_enter_room(kStudent, 3);
    else if (step == "forbid")
        m_list->findChild<QPushButton *>("PButtonAllForbid")->click();
    else
        m_list->forbidLabelUpdate({{"reviceUserId", "777"}, {"content", "Y"}, {"typeId", "61"}});
    // Compares the whole list of notices, so a second message for the same failure would fail the
    // test as well.
    QTRY_COMPARE_WITH_TIMEOUT(notices.texts(), QStringList({text}), 10000);
    // Compared without waiting: the classroom must have got its calls by the time the notice is
    // there.
    QCOMPARE(m_classroom->calls, calls);
}

// A row is a plain band of the form's grey: the list's rounded frame does not reach into
// the rows, and nothing light shows at their corners or beside them.
void tst_DialogUserList::rowsLieFlatOnTheForm()
{
    DialogUserList *list = openList(kStudent, kCourse);
    QVERIFY(list);
    list->show();
    // The rows need their final place and size before their corners are worked out.
    QVERIFY(QTest::qWaitForWindowExposed(list));
    const WidgetUser *row = list->findUserWidget(kStudent);
    const QImage shot = list->grab().toImage();
    const QColor formGrey(74, 75, 82);
    const QPoint corners[] = {{0, 2}, {0, row->height() - 1}, {row->width() - 1, 2}};
    // Row coordinates are mapped to the dialog, since the picture is of the whole dialog. They
    // match the picture's pixels at a device pixel ratio of 1.
    for (const QPoint &corner : corners)
        QCOMPARE(QColor(shot.pixel(row->mapTo(list, corner))), formGrey);
    // Four pixels to the right of the row at half its height, so this looks at the form beside the
    // row.
    QCOMPARE(QColor(shot.pixel(row->mapTo(list, QPoint(row->width() + 4, row->height() / 2)))), formGrey);
}

KUVO_TEST_MAIN(tst_DialogUserList)
#include "tst_DialogUserList.moc"
