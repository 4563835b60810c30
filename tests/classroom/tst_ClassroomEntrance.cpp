/*
 * Tests the ways into a classroom, from a course, a chosen lesson or a chat card, against a
 * simulated platform. One world is started and logged in once and serves every test, while its
 * record of requests is emptied before each data row, so request counts concern that row alone.
 * Each test drives a ClassroomEntrance, directly or through a card's button, then checks the join
 * data, the requests sent or the notices shown. Since the classroom is a modal window, the tests
 * that get in arm ModalCloser before entering; its callback notes what the test needs and closes
 * the window.
 */
#include "ClassroomWorld.h"
#include "NoticeRecorder.h"

#include "chat/WidgetChatMsgNotificationOutLeft.h"
#include "chat/WidgetChatMsgNotificationOutRight.h"
#include "classroom/ClassroomEntrance.h"
#include "classroom/DialogClassroom.h"
#include "core/ChatMessageType.h"
#include "core/ClassroomDoor.h"
#include "core/CoursePeriodInfo.h"
#include "core/LoginState.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

// Entering course 2001 of the simulator's seed as its student 1002; the classroom that
// opens is closed again by the test as soon as it runs.
class tst_ClassroomEntrance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void failureEndsAttemptOnce_data();
    void failureEndsAttemptOnce();
    void courseCardEntersWithLessonFromList_data();
    void courseCardEntersWithLessonFromList();
    void temporaryClassroomAsksNoLessons_data();
    void temporaryClassroomAsksNoLessons();
    void chosenLessonEntersDirectly();
    void chatCardEntersTheClassroomOfItsChat_data();
    void chatCardEntersTheClassroomOfItsChat();

private:
    // Runs `enter` and closes the classroom once it runs; the number of finished
    // signals seen when it began to run, or -1 when no classroom ran.
    int enterAndLeave(ClassroomEntrance &entrance, const std::function<void()> &enter);

    ClassroomWorld m_world;
};

// A failed start ends this function before the login, and Qt Test then runs none of the tests.
void tst_ClassroomEntrance::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
    m_world.login(1002);
}

// Runs before each data row as well as each plain test; without it the exact request counts would
// include those of earlier rows.
void tst_ClassroomEntrance::init()
{
    m_world.platform.clearRequests();
}

// A result of 1 means the finished signal came exactly once and before the classroom ran. 0 means
// it came only after the classroom had begun to run, and -2 that the total was not one, for
// example when a second signal followed the window's closing.
int tst_ClassroomEntrance::enterAndLeave(ClassroomEntrance &entrance, const std::function<void()> &enter)
{
    QSignalSpy finished(&entrance, &ClassroomEntrance::signal_clssrm_enter_finished);
    int finishedWhenRunning = -1;
    // Armed before enter(), so a classroom that begins to run inside that call is caught too.
    // Other modal windows are left alone, and the count is read before the rejection, so signals
    // sent on closing don't enter it.
    ModalCloser::whenShown([&](QWidget *modal) {
        if (auto *classroom = qobject_cast<DialogClassroom *>(modal)) {
            finishedWhenRunning = finished.count();
            classroom->slot_rejectClassroom();
        }
    });
    enter();
    if (!QTest::qWaitFor([&] { return finishedWhenRunning != -1; }, 10000))
        return -1;
    // Gives a surplus finished signal time to arrive before the total is taken.
    QTest::qWait(50);
    return finished.count() == 1 ? finishedWhenRunning : -2;
}

void tst_ClassroomEntrance::failureEndsAttemptOnce_data()
{
    // In the platform rows the notice is also the error text of the scripted reply, so the member
    // must see the platform's own words; in the network rows the text has to come from the client.
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("isNetworkFailure");
    QTest::addColumn<QString>("notice");
    QTest::newRow("lessons: network") << "queryCpiListByCiId" << true << "网络异常，请求失败！";
    QTest::newRow("lessons: platform") << "queryCpiListByCiId" << false << "课程不存在";
    QTest::newRow("join: network") << "joinClass" << true << "网络异常，进入教室失败！";
    QTest::newRow("join: platform") << "joinClass" << false << "您不是该课程的成员";
}

void tst_ClassroomEntrance::failureEndsAttemptOnce()
{
    QFETCH(QString, method);
    QFETCH(bool, isNetworkFailure);
    QFETCH(QString, notice);
    const QString service = method == "joinClass" ? "course" : "coursePeroid";
    // A network failure is played as HTTP status 502, a platform failure as a regular JSON reply
    // that carries an error.
    m_world.platform.script("rms", service, method,
                            isNetworkFailure ? FakeReply::status(502)
                                             : FakeReply::json(FakePlatform::errorReply(notice)));
    NoticeRecorder notices;
    ClassroomEntrance entrance(this);
    QSignalSpy finished(&entrance, &ClassroomEntrance::signal_clssrm_enter_finished);
    entrance.enterByCourse(2001, 3001, false, -1);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(notices.texts(), QStringList{notice});
    // The count was already 1 above; after this pause it must still be 1, which rules out a
    // second, later end of the same attempt.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 1);
    // The steps are chained: when the lesson list fails, joinClass must not be sent at all, and
    // when joinClass itself fails, it must not be repeated.
    QCOMPARE(m_world.requestsOf("joinClass").size(), method == "joinClass" ? 1 : 0);
}

void tst_ClassroomEntrance::courseCardEntersWithLessonFromList_data()
{
    QTest::addColumn<int>("cpiId");
    QTest::addColumn<QString>("cpiName");
    QTest::newRow("second lesson") << 3002 << "第二课 分式";
    // A lesson missing from the list doesn't stop the entry: the id 3999 is kept, while name and
    // begin time stay empty.
    QTest::newRow("lesson not listed") << 3999 << "";
}

// A course card's entry asks for the lessons, takes the one it names, joins, and ends
// the attempt right before the classroom runs.
void tst_ClassroomEntrance::courseCardEntersWithLessonFromList()
{
    QFETCH(int, cpiId);
    QFETCH(QString, cpiName);
    ClassroomEntrance entrance(this);
    QCOMPARE(enterAndLeave(entrance, [&] { entrance.enterByCourse(2001, cpiId, false, -1); }), 1);
    const ClassroomJoinInfo &info = entrance.joinInfo();
    QCOMPARE(info.cpiId, cpiId);
    QCOMPARE(info.cpiName, cpiName);
    // Name and begin time both come from the list entry, so they are either both filled (3002) or
    // both empty (3999).
    QCOMPARE(info.cpiBeginTime.isEmpty(), cpiName.isEmpty());
    QVERIFY(info.CourseCalss);
    QVERIFY(!info.Temporary);
    QCOMPARE(info.partnerId, -1);
    QCOMPARE(info.mcu_ip_address, QString("127.0.0.1"));
    QCOMPARE(info.mcu_port, 7000);
    QCOMPARE(info.tiId, 1001);
    QCOMPARE(info.ciName, QString("初二数学提高班"));
    QCOMPARE(m_world.requestsOf("queryCpiListByCiId").size(), 1);
    QCOMPARE(m_world.requestsOf("joinClass").first().params.value("uiId").toString(), QString("1002"));
    QCOMPARE(g_nRoomId, 2001);  // kept after the window closed
}

void tst_ClassroomEntrance::temporaryClassroomAsksNoLessons_data()
{
    QTest::addColumn<int>("entryKind");
    QTest::addColumn<bool>("isCourseClassroom");
    QTest::newRow("friend chat") << 1 << false;
    QTest::newRow("course chat") << 2 << true;
    // A chat card gives no entry kind: its temporary classroom belongs to a course.
    QTest::newRow("chat card") << 0 << true;
}

void tst_ClassroomEntrance::temporaryClassroomAsksNoLessons()
{
    QFETCH(int, entryKind);
    QFETCH(bool, isCourseClassroom);
    ClassroomEntrance entrance(this);
    // The setter receives the entry kind here, not the course id 2001. For 0 it isn't called, so
    // that the entrance's initial value is what gets tested.
    if (entryKind != 0)
        entrance.setCourseId(entryKind);
    QCOMPARE(enterAndLeave(entrance, [&] { entrance.enterByCourse(2001, -1, true, 1001); }), 1);
    QVERIFY(m_world.requestsOf("queryCpiListByCiId").isEmpty());
    QCOMPARE(entrance.joinInfo().CourseCalss, isCourseClassroom);
    QCOMPARE(entrance.joinInfo().cpiId, -1);
    QCOMPARE(entrance.joinInfo().partnerId, 1001);
}

// The caller hands over the lesson itself, so its name must reach the join data without a request
// for the list.
void tst_ClassroomEntrance::chosenLessonEntersDirectly()
{
    ClassroomEntrance entrance(this);
    CoursePeriodInfo lesson;
    lesson.cpiId = 3001;
    lesson.cpiName = "第一课 因式分解";
    QCOMPARE(enterAndLeave(entrance, [&] { entrance.joinClass(2001, lesson, false); }), 1);
    QVERIFY(m_world.requestsOf("queryCpiListByCiId").isEmpty());
    QCOMPARE(entrance.joinInfo().cpiName, QString("第一课 因式分解"));
    QVERIFY(entrance.joinInfo().CourseCalss);
}

void tst_ClassroomEntrance::chatCardEntersTheClassroomOfItsChat_data()
{
    QTest::addColumn<bool>("isCourseChat");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<int>("chatRoom");
    QTest::addColumn<int>("partner");
    // The partner is the one of sender and receiver who is not the logged-in 1002: the sender in
    // the first row, the receiver in the second. A course chat has no single partner, hence -1.
    QTest::newRow("friend chat, the friend's card") << false << "1001" << "1002" << 888 << 1001;
    QTest::newRow("friend chat, the own card") << false << "1002" << "1001" << 888 << 1001;
    QTest::newRow("course chat") << true << "1001" << "*" << 2001 << -1;
}

// A temporary classroom's card enters the classroom of the chat it came in: a friend
// chat's talks with the friend in the personal room, a course chat's in the course room.
void tst_ClassroomEntrance::chatCardEntersTheClassroomOfItsChat()
{
    QFETCH(bool, isCourseChat);
    QFETCH(QString, sender);
    QFETCH(QString, receiver);
    QFETCH(int, chatRoom);
    QFETCH(int, partner);
    // The card reaches the classroom through ClassroomDoor, so the maker has to be set before the
    // button is clicked.
    ClassroomDoor::setMaker([](QObject *caller) -> ClassroomDoor * { return ClassroomEntrance::forCaller(caller); });
    // The content is the same in all rows, with roomId 2001 even for friend chats that must end in
    // room 888; the expected room therefore follows from the kind of chat, not from this field.
    const QJsonObject content{{"roomId", "2001"}, {"lessonId", "-1"}, {"courseName", "初二数学提高班"},
                              {"sendPhone", "13800000001"}, {"classroomType", "2"}, {"option", "start"}};
    const QJsonObject message{{"typeId", QString::number(ChatClassroomCard)},
                              {"content", QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact))},
                              {"sendUserId", sender}, {"reviceUserId", receiver}, {"sendUsername", "王老师"},
                              {"msgSendTime", "2026-12-19 09:00:00"}};
    std::unique_ptr<WidgetChatMsgContent> card;
    // The member's own messages use the right-hand card, those of others the left-hand one.
    if (sender == QString::number(g_nUserId))
        card = std::make_unique<WidgetChatMsgNotificationOutRight>();
    else
        card = std::make_unique<WidgetChatMsgNotificationOutLeft>();
    card->setContent(ChatClassroomCard, message, true, isCourseChat);
    ClassroomJoinInfo entered;
    int enteredRoom = 0;
    ModalCloser::whenShown([&](QWidget *modal) {
        if (auto *classroom = qobject_cast<DialogClassroom *>(modal)) {
            // The entrance is made behind the card, out of the test's reach, so the join data is
            // copied from the window before it is closed.
            entered = classroom->joinInfo();
            enteredRoom = classroom->GetChatRoomId();
            classroom->slot_rejectClassroom();
        }
    });
    card->findChild<QPushButton *>("pushButtonEnter")->click();
    // 0 stands for "no classroom has run yet", which works because no row expects room 0.
    QTRY_VERIFY(enteredRoom != 0);
    QVERIFY(entered.Temporary);
    QCOMPARE(entered.CourseCalss, isCourseChat);
    QCOMPARE(enteredRoom, chatRoom);
    QCOMPARE(entered.partnerId, partner);
}

KUVO_TEST_MAIN(tst_ClassroomEntrance)
#include "tst_ClassroomEntrance.moc"
