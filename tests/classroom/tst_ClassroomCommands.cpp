/*
 * Feeds chat messages to a classroom window through its slots and the chat client's signals, then
 * checks what the window shows, sends and asks. ClassroomWorld supplies the fake platform, message
 * server and media link, and ClassroomDriver opens the window as a chosen member and fills the
 * room. Most tests take their cases from a _data() function and follow one order: open the window,
 * clear what opening it left in the fakes, deliver the message, then compare requests, link calls
 * and notices. The world is started once for the run, while the window and the global class runner
 * are reset after each row.
 */
#include "ClassroomDriver.h"
#include "ClassroomWorld.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"

#include "classroom/DialogClassroom.h"
#include "classroom_tools/WidgetUser.h"
#include "core/ChatClient.h"
#include "core/ForOneLogin.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The JSON texts below spell these ids out as literals (teacher 1001, student 1002, assistant
// 1003, course 2001), so a change of the constants has to be carried over there.
constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
constexpr unsigned kStudent = ClassroomDriver::kStudent;
constexpr unsigned kAssistant = ClassroomDriver::kAssistant;
constexpr unsigned kStranger = ClassroomDriver::kStranger;
constexpr quint32 kCourseRoom = ClassroomDriver::kCourseRoom;
// A short name for the driver's parser, through which the tests turn their JSON texts into the
// objects that the slots take.
constexpr auto object = &ClassroomDriver::jsonObject;

} // namespace

// The chat messages that reach the classroom of course 2001 besides its in-room ones:
// room commands, spirit messages and other members' classroom cards. Unless a test says
// otherwise the window is the student's (1002), with the teacher and the assistant in.
class tst_ClassroomCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roomCommands_data();
    void roomCommands();
    void removedMemberLeavesWithoutLeaveQuestion_data();
    void removedMemberLeavesWithoutLeaveQuestion();
    void frozenClassroomStopsOwnClassFirst();
    void openQuestionEndsWithItsClassroom_data();
    void openQuestionEndsWithItsClassroom();
    void staffChangeReadsMembersAgain_data();
    void staffChangeReadsMembersAgain();
    void demotedRunnerStopsItsClass_data();
    void demotedRunnerStopsItsClass();
    void spiritMessagesGoOnlyIntoOwnCourse_data();
    void spiritMessagesGoOnlyIntoOwnCourse();
    void startCardOfStaffNamesTheLesson_data();
    void startCardOfStaffNamesTheLesson();

private:
    // Returns null when the window could not be opened, so callers check the result before they
    // use it.
    DialogClassroom *openStudent();
    int spiritMessagesIn(quint32 room) const;

    // Has to stay declared before m_driver, which is constructed with a reference to it: members
    // are built in the order of their declaration.
    ClassroomWorld m_world;
    ClassroomDriver m_driver{m_world};
};

void tst_ClassroomCommands::initTestCase()
{
    // A failure here ends the run before the first test, and the message from start() then tells
    // why.
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
}

void tst_ClassroomCommands::init()
{
    // Runs before each data row. Requests or settings left by the row before would otherwise count
    // in the next one.
    m_world.platform.clearRequests();
    g_pSettings->clear();
}

void tst_ClassroomCommands::cleanup()
{
    // Runs after a failed row too. A failing check returns from the test at once, so closing the
    // window at the end of a test would be skipped.
    m_world.close();
    // The global outlives the window, so the member who ran the class in one row would still be
    // set in the next.
    g_nClassingUserId = -1;
}

DialogClassroom *tst_ClassroomCommands::openStudent()
{
    DialogClassroom *window = m_driver.openAs(kStudent);
    if (window)
        m_driver.enterRoom({{kTeacher, 11}, {kAssistant, 3}});
    return window;
}

void tst_ClassroomCommands::roomCommands_data()
{
    QTest::addColumn<quint32>("room");
    QTest::addColumn<unsigned>("sender");
    QTest::addColumn<QByteArray>("message");
    // The word chooses the expectations in the test: "removed" takes the assistant's row offline,
    // "forbidden" ticks its forbid box, "query" reads the member list again, "frozen" shows the
    // notice and rejects the window. With "nothing" each of these has to stay away.
    QTest::addColumn<QString>("effect");
    // Both texts name 1001 in sendUserId whoever sends them. The rows from a student and a
    // stranger expect nothing all the same, so it is the sender passed beside the JSON that has to
    // decide.
    const QByteArray remove = R"({"typeId":"60","reviceUserId":"1003","sendUserId":"1001"})";
    const QByteArray forbid = R"({"typeId":"61","reviceUserId":"1003","content":"Y","sendUserId":"1001"})";
    QTest::newRow("60 from the teacher") << kCourseRoom << kTeacher << remove << "removed";
    QTest::newRow("60 from the assistant") << kCourseRoom << kAssistant << remove << "removed";
    QTest::newRow("60 from a student") << kCourseRoom << kStudent << remove << "nothing";
    QTest::newRow("60 from a stranger") << kCourseRoom << kStranger << remove << "nothing";
    QTest::newRow("60 in another course room") << quint32(2002) << kTeacher << remove << "nothing";
    QTest::newRow("60 in the friend room") << quint32(888) << kTeacher << remove << "nothing";
    // 1009 is not among the members who were let into the room, so there is no row to act on.
    QTest::newRow("60 for a user without row")
        << kCourseRoom << kTeacher << QByteArray(R"({"typeId":"60","reviceUserId":"1009"})") << "nothing";
    // The code counts as text only: the number 60 has to be ignored although sender, room and
    // member are right.
    QTest::newRow("60 code as number")
        << kCourseRoom << kTeacher << QByteArray(R"({"typeId":60,"reviceUserId":"1003"})") << "nothing";
    QTest::newRow("61 from the teacher") << kCourseRoom << kTeacher << forbid << "forbidden";
    QTest::newRow("61 from a student") << kCourseRoom << kStudent << forbid << "nothing";
    QTest::newRow("61 in another course room") << quint32(2002) << kTeacher << forbid << "nothing";
    // The platform's commands come with sender 0, which is no member's id, so the check for a
    // staff row cannot apply to them.
    QTest::newRow("401 naming the course")
        << kCourseRoom << 0u << QByteArray(R"({"typeId":"401","roomId":2001})") << "frozen";
    QTest::newRow("401 roomId as text")
        << kCourseRoom << 0u << QByteArray(R"({"typeId":"401","roomId":"2001"})") << "nothing";
    QTest::newRow("401 naming another course")
        << kCourseRoom << 0u << QByteArray(R"({"typeId":"401","roomId":2002})") << "nothing";
    QTest::newRow("402 naming the course")
        << kCourseRoom << 0u << QByteArray(R"({"typeId":"402","roomId":2001})") << "query";
    QTest::newRow("403 naming the course")
        << kCourseRoom << 0u << QByteArray(R"({"typeId":"403","roomId":2001})") << "query";
    QTest::newRow("403 roomId as text")
        << kCourseRoom << 0u << QByteArray(R"({"typeId":"403","roomId":"2001"})") << "nothing";
    QTest::newRow("402 naming another course")
        << kCourseRoom << 0u << QByteArray(R"({"typeId":"402","roomId":1024})") << "nothing";
}

// Members' commands act only from the course room and a teacher's or assistant's row;
// the platform's name the course by a JSON number.
void tst_ClassroomCommands::roomCommands()
{
    QFETCH(quint32, room);
    QFETCH(unsigned, sender);
    QFETCH(QByteArray, message);
    QFETCH(QString, effect);
    DialogClassroom *window = openStudent();
    QVERIFY(window);
    // Has to exist before the command is delivered, as a spy counts only what is emitted after its
    // creation.
    QSignalSpy rejected(window, &QDialog::rejected);
    // Opening the window and entering the room use the same fakes. Without clearing them the
    // counts below would include that traffic.
    m_world.platform.clearRequests();
    m_world.link()->clearCalls();
    NoticeRecorder notices;

    // The code argument is 0 in every row, so the effect has to come from typeId in the JSON.
    window->slot_room_cmd_msg_received(room, sender, 0, object(message));

    // Both states are compared in every row, so a removal must not tick the forbid box and a
    // forbid must not take the row offline.
    QCOMPARE(m_driver.row(kAssistant)->m_IsOnline, effect != "removed");
    QCOMPARE(m_driver.row(kAssistant)->isForbidChecked(), effect == "forbidden");
    if (effect == "query") {
        // The request goes out through the event loop, so it is waited for. Exactly one is
        // expected, for a doubled query would fail as well.
        QTRY_COMPARE(m_world.requestsOf("queryUserListByCiId").size(), 1);
        const QJsonObject params = m_world.requestsOf("queryUserListByCiId").first().params;
        QCOMPARE(params.value("ciId").toString(), QString("2001"));
        QCOMPARE(params.value("flag").toString(), QString("2"));
    } else {
        // That something does not happen can only be seen by giving it time: a late request would
        // turn up within this wait.
        QTest::qWait(100);
        QVERIFY(m_world.requestsOf("queryUserListByCiId").isEmpty());
    }
    QCOMPARE(notices.texts(), effect == "frozen" ? QStringList{"教室已被冻结！"} : QStringList());
    QCOMPARE(rejected.count(), effect == "frozen" ? 1 : 0);
    // A frozen classroom goes without telling the room.
    QCOMPARE(m_driver.sentMessages(), QStringList());
}

void tst_ClassroomCommands::removedMemberLeavesWithoutLeaveQuestion_data()
{
    QTest::addColumn<bool>("isRecording");
    // The boxes in the order they are to appear. The list is compared as a whole, so a leave
    // question would show up as one entry too many.
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("no recording") << false << QStringList{"你已被踢出教室！"};
    // "是" ends the recording, which ran for no time and so is not kept.
    QTest::newRow("recording kept") << true
                                    << QStringList{"你已被踢出教室！", "是否保存录像？",
                                                   "录像时长少于1分钟，不支持上传到云盘！"};
}

// The removed member is told, keeps its recording when it wants to, and leaves without
// being asked whether to.
void tst_ClassroomCommands::removedMemberLeavesWithoutLeaveQuestion()
{
    QFETCH(bool, isRecording);
    QFETCH(QStringList, boxes);
    DialogClassroom *window = openStudent();
    QVERIFY(window);
    auto *record = window->findChild<QCheckBox *>("CBoxRecord");
    record->setChecked(isRecording);
    // Opening the room may have sent messages already, and the comparison below expects the leave
    // message alone.
    m_world.link()->clearCalls();
    NoticeRecorder notices;
    // Answers the question about keeping the recording with yes, which is what brings up the third
    // box of the second row.
    notices.acceptConfirmations(true);
    window->slot_room_cmd_msg_received(kCourseRoom, kTeacher, 60,
                                       object(R"({"typeId":"60","reviceUserId":"1002","sendUserId":"1001"})"));
    QCOMPARE(notices.texts(), boxes);
    QVERIFY(!record->isChecked());
    // The text can be compared literally because QJsonObject keeps its keys sorted: sendUserId
    // comes before typeId however the message was put together.
    QCOMPARE(m_driver.sentMessages(), QStringList{R"(send_to_all({"sendUserId":"1002","typeId":"310"}))"});
    QVERIFY(!m_driver.row(kStudent)->m_IsOnline);
}

// The teacher's running class ends with the platform and the media server before the
// frozen window goes; nothing is asked.
void tst_ClassroomCommands::frozenClassroomStopsOwnClassFirst()
{
    DialogClassroom *window = m_driver.openAs(kTeacher);
    QVERIFY(window);
    m_driver.enterRoom({{kStudent, 3}});
    // The class has to run under the window's own user, or there would be nothing to stop when the
    // freeze arrives.
    m_driver.startOwnClass();
    QSignalSpy rejected(window, &QDialog::rejected);
    NoticeRecorder notices;
    window->slot_room_cmd_msg_received(kCourseRoom, 0, 401, object(R"({"typeId":"401","roomId":2001})"));
    // Compared without waiting: the notice has to have been shown by the time the slot returns,
    // while the two stops below may follow later.
    QCOMPARE(notices.texts(), QStringList{"教室已被冻结！"});
    QTRY_COMPARE(m_world.requestsOf("stopClass").size(), 1);
    QTRY_VERIFY(m_world.link()->calls().contains("stop_class(1001)"));
    // The fake link does not answer by itself here, so the test plays the media server's reply to
    // stop_class, with 0 as its result.
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.stop_class_ack(0); });
    ClassroomDriver::settle();
    // Looks at the last message only, since starting and stopping the class may have sent others
    // before the one with which the teacher leaves.
    QVERIFY(m_driver.sentMessages().last().contains(R"("typeId":"310")"));
    // Waits longer than the five seconds QTRY_COMPARE allows by default, as the window may take
    // its time to go.
    QTRY_COMPARE_WITH_TIMEOUT(rejected.count(), 1, 7000);
    // Compared again after the window has gone, so a question raised during the stop or the
    // closing would be found too.
    QCOMPARE(notices.texts(), QStringList{"教室已被冻结！"});
}

void tst_ClassroomCommands::openQuestionEndsWithItsClassroom_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("sent");
    // The window goes at once, without telling the room.
    QTest::newRow("frozen") << "frozen" << QStringList();
    // The window leaves the room without asking again.
    QTest::newRow("login elsewhere") << "login elsewhere"
                                     << QStringList{R"(send_to_all({"sendUserId":"1002","typeId":"310"}))"};
}

// "您确定要退出教室吗？" is open when the classroom ends: the question ends unanswered
// with it, nothing more is asked, and the classroom goes its way.
void tst_ClassroomCommands::openQuestionEndsWithItsClassroom()
{
    QFETCH(QString, end);
    QFETCH(QStringList, sent);
    // The test emits this object's signal itself, so it has to exist. The global is created once
    // and used again by the next row.
    if (!g_pForOneLogin)
        g_pForOneLogin = new ForOneLogin;
    DialogClassroom *window = openStudent();
    QVERIFY(window);
    // As the home window passes it on: before the question's own watch.
    connect(g_pForOneLogin, &ForOneLogin::signal_SelfLogin, window, &DialogClassroom::slot_SelfLogin);
    QSignalSpy rejected(window, &QDialog::rejected);
    m_world.link()->clearCalls();
    QStringList asked;
    bool wasLeftOpen = false;
    // Has to be set up before close() below, which does not return while the question is open.
    // Whatever happens to the question happens inside this callback.
    ModalCloser::whenShown([&](QWidget *question) {
        asked << question->findChild<QLabel *>("LabelContent")->text();
        // Becomes null if the question is deleted while the classroom ends, so the check further
        // down does not touch a dead widget.
        const QPointer<QWidget> open(question);
        if (end == "frozen") {
            // Arranged before the command because the notice is modal as well: the slot in the
            // next line would not return until somebody closes it.
            ModalCloser::reject();  // "教室已被冻结！"
            window->slot_room_cmd_msg_received(kCourseRoom, 0, 401, object(R"({"typeId":"401","roomId":2001})"));
        } else {
            emit g_pForOneLogin->signal_SelfLogin();
        }
        wasLeftOpen = open && open->isVisible();
        // Closes a question that survived by hand, so that close() returns and the test fails on
        // wasLeftOpen instead of hanging.
        if (wasLeftOpen)
            question->close();
    });
    window->close();
    QCOMPARE(asked, QStringList{"您确定要退出教室吗？"});
    QVERIFY(!wasLeftOpen);
    QCOMPARE(m_driver.sentMessages(), sent);
    // No other box may be left open over the classroom; the classroom window itself may still be
    // the active modal one.
    QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == window);
    // The two ends differ in pace: a frozen window is already rejected here, while after a login
    // elsewhere it is still leaving and has its close button disabled.
    if (end == "frozen")
        QCOMPARE(rejected.count(), 1);
    else
        QVERIFY(!window->findChild<QPushButton *>("PButtonClose")->isEnabled());
}

void tst_ClassroomCommands::staffChangeReadsMembersAgain_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("isFailing");
    QTest::addColumn<QString>("notice");
    QTest::newRow("assistants changed") << 402 << false << "";
    QTest::newRow("teacher changed") << 403 << false << "";
    QTest::newRow("assistants, no answer") << 402 << true << "网络异常，获取助教信息失败！";
    QTest::newRow("teacher, no answer") << 403 << true << "网络异常，获取老师信息失败！";
}

// The platform's member list gives the rows their roles back; a student whose role the
// window lost gets it again from the answer.
void tst_ClassroomCommands::staffChangeReadsMembersAgain()
{
    QFETCH(int, code);
    QFETCH(bool, isFailing);
    QFETCH(QString, notice);
    DialogClassroom *window = openStudent();
    QVERIFY(window);
    // 402 is about the assistants and 403 about the teacher, so the role is spoilt in the row that
    // the code concerns.
    const unsigned changed = code == 402 ? kAssistant : kTeacher;
    // 1 is neither the teacher's 3 nor the assistant's 4, so the role expected later can only come
    // from the platform's answer.
    m_driver.row(changed)->setIdentity(1);
    if (isFailing)
        m_world.platform.script("rms", "courseJoinUser", "queryUserListByCiId", FakeReply::status(502));
    NoticeRecorder notices;
    const QJsonObject message{{"typeId", QString::number(code)}, {"roomId", 2001}};
    window->slot_room_cmd_msg_received(kCourseRoom, 0, quint32(code), message);
    // Without an answer the user gets the notice for this code, and the row keeps the role 1 it
    // was given above.
    if (isFailing) {
        QTRY_COMPARE(notices.texts(), QStringList{notice});
        QCOMPARE(m_driver.row(changed)->m_Identity, 1);
        return;
    }
    QTRY_COMPARE(m_driver.row(changed)->m_Identity, code == 402 ? 4 : 3);
    QCOMPARE(notices.texts(), QStringList());
}

void tst_ClassroomCommands::demotedRunnerStopsItsClass_data()
{
    QTest::addColumn<unsigned>("runner");
    QTest::addColumn<int>("code");
    QTest::newRow("assistant no more (402)") << kAssistant << 402;
    QTest::newRow("teacher no more (403)") << kTeacher << 403;
}

// The platform's staff no longer name the member who runs the class: the class stops at
// once, without the stop question.
void tst_ClassroomCommands::demotedRunnerStopsItsClass()
{
    QFETCH(unsigned, runner);
    QFETCH(int, code);
    DialogClassroom *window = m_driver.openAs(runner);
    QVERIFY(window);
    // The staff member who stays: when the assistant 1003 runs the class this is the teacher 1001,
    // and the other way round.
    const unsigned other = runner == kTeacher ? kAssistant : kTeacher;
    m_driver.enterRoom({{other, 3}, {kStudent, 3}});
    m_driver.startOwnClass();
    // Makes sure the class really runs under this member. Otherwise the stop expected below would
    // prove nothing.
    QCOMPARE(g_nClassingUserId, int(runner));
    // The staff the platform names now: the other staff member only.
    const QJsonArray staff{QJsonObject{{"uiId", int(other)}, {"cjuType", other == kTeacher ? 3 : 4}, {"cjuId", 7}}};
    // Scripted before the command is delivered, since the command is what makes the window ask for
    // the list.
    m_world.platform.script("rms", "courseJoinUser", "queryUserListByCiId",
                            FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", staff}})));
    NoticeRecorder notices;
    m_world.link()->clearCalls();
    window->slot_room_cmd_msg_received(kCourseRoom, 0, quint32(code),
                                       QJsonObject{{"typeId", QString::number(code)}, {"roomId", 2001}});
    // The stop follows from the platform's answer, so it comes after the slot has returned. For
    // the assistant the call reads stop_class(1003).
    QTRY_VERIFY(m_world.link()->calls().contains(QString("stop_class(%1)").arg(runner)));
    // The runner is missing from the scripted rows, and a member whom the staff list does not name
    // falls back to role 1.
    QCOMPARE(m_driver.row(runner)->m_Identity, 1);
    QCOMPARE(m_world.requestsOf("stopClass").size(), 1);
    // The button has to be back in its start state although this test plays no stop_class_ack.
    QVERIFY(!m_driver.button("PButtonStartClass")->isChecked());
    QCOMPARE(m_driver.button("PButtonStartClass")->toolTip(), QString("开课"));
    QCOMPARE(notices.texts(), QStringList());
}

void tst_ClassroomCommands::spiritMessagesGoOnlyIntoOwnCourse_data()
{
    QTest::addColumn<quint32>("course");
    QTest::addColumn<QString>("typeId");
    QTest::addColumn<bool>("isPassed");
    QTest::newRow("text for the own course") << kCourseRoom << "0" << true;
    QTest::newRow("text for another course") << quint32(2000) << "0" << false;
    // The right course is not enough: codes 60, 401 and 205 must not get into the room by way of a
    // spirit message.
    QTest::newRow("removal for the own course") << kCourseRoom << "60" << false;
    QTest::newRow("freeze for the own course") << kCourseRoom << "401" << false;
    QTest::newRow("answer card for the own course") << kCourseRoom << "205" << false;
}

// Counts the messages to everybody ("*") in the room that carry the marker, so other chat traffic
// on the fake server does not disturb the result.
int tst_ClassroomCommands::spiritMessagesIn(quint32 room) const
{
    int count = 0;
    for (const FakeMessageServer::Received &message : m_world.messages.received())
        count += message.roomId == room && message.receiver == "*" && message.text.contains("spirit-mark") ? 1 : 0;
    return count;
}

void tst_ClassroomCommands::spiritMessagesGoOnlyIntoOwnCourse()
{
    QFETCH(quint32, course);
    QFETCH(QString, typeId);
    QFETCH(bool, isPassed);
    QVERIFY(openStudent());
    // The test compares the increase, so marked messages that the server already holds do not
    // matter.
    const int before = spiritMessagesIn(course);
    const QJsonObject message{{"typeId", typeId}, {"roomId", QString::number(course)}, {"content", "spirit-mark"}};
    emit ChatClient::instance()->signal_spirit_msg_received(course, message);
    if (isPassed) {
        QTRY_COMPARE(spiritMessagesIn(course), before + 1);
    } else {
        // Gives a message that should have been held back the time to arrive at the server before
        // the count is taken again.
        QTest::qWait(300);
        QCOMPARE(spiritMessagesIn(course), before);
    }
}

void tst_ClassroomCommands::startCardOfStaffNamesTheLesson_data()
{
    QTest::addColumn<quint32>("room");
    QTest::addColumn<unsigned>("sender");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("lesson");
    // Lesson 57 differs from 3001, the lesson the classroom names when a card is not taken, so the
    // heartbeat shows which of the two happened.
    const QString start = R"({"roomId":"2001","lessonId":"57","classroomType":"1","option":"start"})";
    QTest::newRow("teacher's start card") << kCourseRoom << kTeacher << start << "57";
    QTest::newRow("assistant's start card") << kCourseRoom << kAssistant << start << "57";
    QTest::newRow("own card") << kCourseRoom << kStudent << start << "3001";
    QTest::newRow("stranger's card") << kCourseRoom << kStranger << start << "3001";
    QTest::newRow("another room") << quint32(2002) << kTeacher << start << "3001";
    QTest::newRow("temporary classroom")
        << kCourseRoom << kTeacher << R"({"lessonId":"57","classroomType":"2","option":"start"})" << "3001";
    QTest::newRow("stop card") << kCourseRoom << kTeacher
                               << R"({"lessonId":"57","classroomType":"1","option":"stop"})" << "3001";
    QTest::newRow("plain text") << kCourseRoom << kTeacher << "上课啦" << "3001";
    // This card is taken although it names no lesson: the result is 0 and not the former 3001.
    QTest::newRow("lesson missing") << kCourseRoom << kTeacher << R"({"classroomType":"1","option":"start"})" << "0";
}

// The lesson the classroom names afterwards, as its heartbeat carries it.
void tst_ClassroomCommands::startCardOfStaffNamesTheLesson()
{
    QFETCH(quint32, room);
    QFETCH(unsigned, sender);
    QFETCH(QString, content);
    QFETCH(QString, lesson);
    DialogClassroom *window = openStudent();
    QVERIFY(window);
    m_driver.runClassOf(kTeacher);
    // The content is a string that itself holds JSON text, so it has to be parsed a second time.
    // The "plain text" row covers content that is no JSON.
    const QJsonObject card{{"typeId", "110"}, {"sendUserId", QString::number(sender)}, {"content", content}};
    emit ChatClient::instance()->signal_course_chat_msg_received(room, QDateTime(), sender, 110, card);
    // Drops heartbeats sent before the card was handled. The check below reads the first one and
    // would otherwise see the old lesson.
    m_world.platform.clearRequests();
    // Calls the timer's slot directly, so the test need not wait for the heartbeat interval.
    window->slot_THeartbeat_timeout();
    QTRY_VERIFY(!m_world.requestsOf("heartbeat").isEmpty());
    QCOMPARE(m_world.requestsOf("heartbeat").first().params.value("cpiId").toString(), lesson);
}

// The class is defined in this .cpp, so its moc output has to be included here, after the
// definition.
KUVO_TEST_MAIN(tst_ClassroomCommands)
#include "tst_ClassroomCommands.moc"
