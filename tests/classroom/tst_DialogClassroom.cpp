/*
 * Drives a real classroom window against a fake media link, a fake platform server and a clock
 * moved by hand, and checks what the window shows, stores and sends. A test opens the window
 * through the driver, fires callbacks of the link, lets the GUI thread catch up with settle() or a
 * QTRY macro, and then compares the recorded link calls, the recorded platform requests and the
 * member rows. One world, driver and clock serve the whole run, so init() wipes settings, requests
 * and hooks before a test, while cleanup() closes the window and resets the global runner id after
 * it.
 */
#include "ClassroomDriver.h"
#include "ClassroomWorld.h"
#include "NoticeRecorder.h"

#include "blackboard/WidgetBlackboard.h"
#include "classroom/DialogClassroom.h"
#include "classroom_tools/DialogTeacherAnswer.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/Clock.h"
#include "core/LoginState.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QScopedValueRollback>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

namespace {

// The ids are unsigned as in the link's callbacks, while the window's getters and signals use int.
// QCOMPARE needs equal types on both sides, hence the int() casts in the tests.
constexpr unsigned kTeacher = 1001;
constexpr unsigned kStudent = 1002;
constexpr unsigned kAssistant = 1003;
constexpr unsigned kStranger = 1009;  // in no course

// QJsonObject keeps its keys sorted, so the order in an initializer list does not matter, and
// expected texts elsewhere must list keys alphabetically and without spaces.
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Runs what link callbacks have queued for the GUI thread. It makes one pass and does not wait, so
// effects that need a network reply or a timer have to be awaited with QTRY macros instead.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

// The classroom window of course 2001 driven through a fake media link whose callbacks
// come from threads of their own. Unless a test says otherwise the window is the
// student's (1002), with the teacher 1001 and the assistant 1003 in the room.
class tst_DialogClassroom : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dispatchesByCodeFromRealSender_data();
    void dispatchesByCodeFromRealSender();
    void classStateOnlyFromRunner();

    void elevenFramesLeaveTheNewestTen();
    void framesBeforeLinkExistGoBackOnce();
    void destructionHandsBackQueuedFrames();
    void mediaBitsBecomeStreamsInOrder();
    void userListEntriesInOrder();
    void emptyAcknowledgementIsEmptyText();

    void equalCameraKeysBecomeZeroAndOne_data();
    void equalCameraKeysBecomeZeroAndOne();
    void pendingStreamReplaysWhenRowCompletes();
    void escapeKeepsWindowOpen();
    void studentLeavesAtAcknowledgement();
    void leavingWithoutAcknowledgementEndsAfterFiveSeconds();
    void refusedLinkClosesWindow();
    void lostLinkClosesWindow_data();
    void lostLinkClosesWindow();

    void teacherStartsAndStopsClass();
    void refusedStartPutsButtonBack_data();
    void refusedStartPutsButtonBack();
    void refusedStopKeepsClassRunning_data();
    void refusedStopKeepsClassRunning();
    void announcesOneBoardSize();
    void temporaryClassStartsOnEntryAndCloseOnStop();
    void classClockCounts_data();
    void classClockCounts();
    void temporaryClassroomClosesAfterFifteenMinutes();
    void studentAsksRunnerForClassState();
    void pushedStopEndsClassUnlessNoRunner();
    void heartbeatWhileClassRuns();
    void leavingTeacherStopsOwnClassWithoutAsking();

private:
    DialogClassroom *openAs(unsigned userId, const ClassroomJoinInfo &info) { return m_driver.openAs(userId, info); }
    DialogClassroom *openAs(unsigned userId) { return m_driver.openAs(userId); }
    void enterRoom(const std::vector<user_media_t> &members) { m_driver.enterRoom(members); }
    void receive(unsigned source, const QByteArray &bytes) { m_driver.receive(source, bytes); }
    void startOwnClass() { m_driver.startOwnClass(); }
    void runClassOf(unsigned runner) { m_driver.runClassOf(runner); }
    // Null when the member has no row; tests use this to tell an unknown member from one who is
    // merely offline.
    WidgetUser *row(unsigned userId) const { return m_driver.row(userId); }
    QPushButton *button(const char *name) const { return m_driver.button(name); }
    QStringList sentMessages() const { return m_driver.sentMessages(); }

    ClassroomWorld m_world;
    // Built from m_world, so it must stay declared after it: members are initialised in
    // declaration order.
    ClassroomDriver m_driver{m_world};
    // Moves only when a test advances it and is not wound back between tests. Expected times must
    // therefore be relative to its current value, not to ten o'clock.
    ManualClock m_clock{QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0))};
};

// A failure here makes Qt Test skip all test functions. The clock is installed by address, which
// works because m_clock lives as long as the test object.
void tst_DialogClassroom::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
    Clock::install(&m_clock);
}

// Hooks set by one test, such as a refused link or a callback during creation, would otherwise
// leak into the next. Clearing the settings also makes the camera keys missing by default.
void tst_DialogClassroom::init()
{
    m_world.platform.clearRequests();
    m_world.isCreateRefused = false;
    m_world.onCreate = nullptr;
    g_pSettings->clear();
}

// Closing the window comes first, so nothing in it can still run with the runner id already reset.
// The id is a global that outlives the window, and -1 means that no class runs.
void tst_DialogClassroom::cleanup()
{
    m_world.close();
    g_nClassingUserId = -1;
}

void tst_DialogClassroom::dispatchesByCodeFromRealSender_data()
{
    QTest::addColumn<unsigned>("source");
    QTest::addColumn<QByteArray>("bytes");
    // Names the single change a message may cause. The test body checks the other effects for
    // absence as well, so a "nothing" row proves that none of them happened.
    QTest::addColumn<QString>("effect");
    const auto msg = [](const QJsonObject &object) { return json(object); };
    QTest::newRow("board line") << kTeacher << msg({{"typeId", "100"}, {"x", "0.5"}}) << "board";
    // The media server delivers this from 1001 while the text claims 1003; the mismatch alone is
    // enough to drop it.
    QTest::newRow("board, forged sender") << kTeacher << msg({{"typeId", "100"}, {"sendUserId", "1003"}}) << "nothing";
    QTest::newRow("hand up") << kAssistant << msg({{"typeId", "30"}, {"sendUserId", "1003"}}) << "hand";
    QTest::newRow("hand up, forged") << kAssistant << msg({{"typeId", "30"}, {"sendUserId", "1001"}}) << "nothing";
    // The code must be a JSON string: the number 30 is not accepted in place of "30".
    QTest::newRow("hand up, code as number") << kAssistant << msg({{"typeId", 30}}) << "nothing";
    // The length is given because the constructor would otherwise stop at the NUL and pass on 14
    // bytes. With 16 the NUL and the closing brace after it are part of the message.
    QTest::newRow("NUL inside") << kAssistant << QByteArray("{\"typeId\":\"30\"\0}", 16) << "nothing";
    QTest::newRow("no JSON") << kAssistant << QByteArray("typeId=30") << "nothing";
    QTest::newRow("assistant demoted by teacher")
        << kTeacher << msg({{"typeId", "53"}, {"acceptUserId", "1003"}, {"content", "y"}}) << "demoted";
    // The assistant aims this at their own id, and it still has no effect: being the target gives
    // no right to change a role.
    QTest::newRow("role change from assistant")
        << kAssistant << msg({{"typeId", "53"}, {"acceptUserId", "1003"}, {"content", "N"}}) << "nothing";
    QTest::newRow("right granted by assistant") << kAssistant << msg({{"typeId", "107"}}) << "tag";
    QTest::newRow("right granted by stranger") << kStranger << msg({{"typeId", "107"}}) << "nothing";
    QTest::newRow("trophy from an assistant")
        << kAssistant << msg({{"typeId", "204"}, {"acceptUserId", "1002"}, {"acceptUsername", "李同学"}}) << "trophy";
    // No class runs here, so the teacher is not its runner; a teacher of the course
    // may give trophies all the same.
    QTest::newRow("trophy from a teacher who does not run the class")
        << kTeacher << msg({{"typeId", "204"}, {"acceptUserId", "1002"}, {"acceptUsername", "李同学"}}) << "trophy";
    QTest::newRow("trophy from a student")
        << kStudent << msg({{"typeId", "204"}, {"acceptUserId", "1002"}, {"acceptUsername", "李同学"}}) << "nothing";
    // The sender may give trophies, so only the target, who is in no course, makes this message
    // void.
    QTest::newRow("trophy for stranger") << kAssistant << msg({{"typeId", "204"}, {"acceptUserId", "1009"}}) << "nothing";
    QTest::newRow("member leaves") << kAssistant << msg({{"typeId", "310"}}) << "left";
    QTest::newRow("class state asked") << kTeacher << msg({{"typeId", "311"}}) << "state";
    QTest::newRow("class started") << kTeacher << msg({{"typeId", "304"}, {"temporary", "0"}}) << "nothing";
    // A media message makes a row only for a member who has none. The teacher is already online,
    // so the same code that brings the stranger in changes nothing here.
    QTest::newRow("media of online member") << kTeacher << msg({{"typeId", "408"}, {"mediaType", "3"}}) << "nothing";
    QTest::newRow("media of unknown member") << kStranger << msg({{"typeId", "408"}, {"mediaType", "3"}}) << "entered";
}

// Each code acts only from the member the media server names as its sender; forged,
// malformed and unknown messages change nothing.
void tst_DialogClassroom::dispatchesByCodeFromRealSender()
{
    QFETCH(unsigned, source);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, effect);
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    enterRoom({{kTeacher, 11}, {kAssistant, 3}});
    auto *board = window->findChild<WidgetBlackboard *>();
    // Entering the room makes calls of its own. Dropping them leaves just what the message under
    // test causes, which the exact comparison of sent messages below depends on.
    m_world.link()->clearCalls();
    NoticeRecorder notices;

    // The board's pump stays still, so a line taken waits in its queue.
    board->slot_TimerMcuJson_StartStop(false);
    // The board takes lines only from the member who holds the operating right.
    if (effect == "board")
        g_nOperatorUserId = int(source);
    receive(source, bytes);

    QCOMPARE(board->pendingMessages().size(), effect == "board" ? 1 : 0);
    // The "board line" message carries no sendUserId, so the value found in the queue must have
    // been filled in from the real source.
    if (effect == "board")
        QCOMPARE(board->pendingMessages().first().value("sendUserId").toString(), QString::number(source));
    QCOMPARE(row(kAssistant)->isHandUpChecked(), effect == "hand");
    QCOMPARE(window->getStudentHandsupTimes(int(kAssistant)), effect == "hand" ? 1 : 0);
    // The assistant's row starts with identity 4, and a role change with content "y" turns it into
    // 1.
    QCOMPARE(row(kAssistant)->m_Identity, effect == "demoted" ? 1 : 4);
    QCOMPARE(m_world.link()->calls().contains("start_tag()"), effect == "tag");
    QCOMPARE(window->getStudentAwardTimes(int(kStudent)), effect == "trophy" ? 1 : 0);
    QCOMPARE(row(kStudent)->m_AwardTotal, effect == "trophy" ? 1 : 0);
    QCOMPARE(row(kAssistant)->m_IsOnline, effect != "left");
    // With no class running, the answer to a 311 goes to the asker alone and carries the
    // placeholder start 2000-01-01 00:00:00 together with scene 1.
    QCOMPARE(sentMessages(),
             effect == "state" ? QStringList{R"(send_to_user(1001,{"ClassStart":"2000-01-01 00:00:00","scene":"1","typeId":"312"}))"}
                               : QStringList());
    // The stranger's row needs more than one pass of the event loop, so it is awaited; absence is
    // checked at once.
    if (effect == "entered")
        QTRY_VERIFY(row(kStranger) && row(kStranger)->m_IsOnline);
    else
        QVERIFY(!row(kStranger));
}

void tst_DialogClassroom::classStateOnlyFromRunner()
{
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    enterRoom({{kTeacher, 11}, {kAssistant, 3}});
    runClassOf(kTeacher);
    // Kept as the reference value: the assistant's 312 must leave exactly this time in place,
    // although its text is well formed.
    const QDateTime askedAt = window->classStart();

    receive(kAssistant, json({{"typeId", "312"}, {"scene", "2"}, {"ClassStart", "2026-12-17 08:00:00"}}));
    QCOMPARE(window->classStart(), askedAt);
    QCOMPARE(window->currentScene(), 1);

    // The same kind of message is accepted from 1001, because runClassOf made that member the
    // runner. Both fields apply: start 09:30 and scene 2.
    receive(kTeacher, json({{"typeId", "312"}, {"scene", "2"}, {"ClassStart", "2026-12-17 09:30:00"}}));
    QCOMPARE(window->classStart(), QDateTime(QDate(2026, 12, 17), QTime(9, 30, 0)));
    QCOMPARE(window->currentScene(), 2);

    // Without a start time the scene still applies.
    receive(kTeacher, json({{"typeId", "312"}, {"scene", "3"}}));
    QCOMPARE(window->classStart(), QDateTime(QDate(2026, 12, 17), QTime(9, 30, 0)));
    QCOMPARE(window->currentScene(), 3);
}

// Eleven frames before the GUI thread runs: the newest ten wait, the first goes back at
// once, and every frame goes back exactly once in the end.
void tst_DialogClassroom::elevenFramesLeaveTheNewestTen()
{
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    FakeRtlink *link = m_world.link();
    // QSignalSpy connects directly and so counts in the thread that emits. That is why eleven
    // signals are visible below before the GUI thread has run any event.
    QSignalSpy queued(window, &DialogClassroom::signal_video_data);
    link->fire([link](vz8mcu2ui &ui) {
        for (int i = 0; i < 11; ++i)
            ui.video_data(4, 2, link->newFrame(4, 2), kTeacher, 1);
    });
    // Frames are listed in the order they were made, so index 0 is the oldest and index 10 the
    // newest.
    const std::vector<unsigned char *> frames = link->frames();
    QCOMPARE(queued.count(), 11);
    // Ten places for eleven frames: the oldest is handed back by the callback that pushes it out,
    // without waiting for the GUI thread.
    QCOMPARE(link->timesFreed(frames[0]), 1);
    for (size_t i = 1; i < frames.size(); ++i)
        QCOMPARE(link->timesFreed(frames[i]), 0);
    // The library's blue-green-red pixels are red-green-blue in the queue.
    QCOMPARE(int(frames[10][0]), 3);
    QCOMPARE(int(frames[10][2]), 1);

    // The signals of all eleven frames are delivered now, although one frame is already gone. A
    // count of 2 for that one would mean a double release, and 0 for another a leak.
    settle();
    for (unsigned char *frame : frames)
        QCOMPARE(link->timesFreed(frame), 1);
}

// The library may call back before Rtlink::create has returned: no callback may use
// the link then, and a frame pushed out of the queue goes back once the link is known.
void tst_DialogClassroom::framesBeforeLinkExistGoBackOnce()
{
    // Runs while the link is still being created, when the window has no pointer to it. The hook
    // must be set before openAs, which is what creates the link.
    m_world.onCreate = [](FakeRtlink &link) {
        link.fire([&link](vz8mcu2ui &ui) {
            for (int i = 0; i < 11; ++i)
                ui.video_data(2, 2, link.newFrame(2, 2), kTeacher, 1);
            // An acknowledgement that arrives this early must not be followed by a query on the
            // link; the check for get_video_mode() below covers that.
            ui.set_video_mode_ack(1);
        });
    };
    QVERIFY(openAs(kStudent));
    FakeRtlink *link = m_world.link();
    const std::vector<unsigned char *> frames = link->frames();
    QCOMPARE(link->timesFreed(frames[0]), 1);
    QVERIFY(!link->calls().contains("get_video_mode()"));
    settle();
    for (unsigned char *frame : frames)
        QCOMPARE(link->timesFreed(frame), 1);
}

// Five frames are fewer than the ten the queue keeps, so none is pushed out early. They are still
// waiting when the window closes, and only the teardown can hand them back.
void tst_DialogClassroom::destructionHandsBackQueuedFrames()
{
    QVERIFY(openAs(kStudent));
    FakeRtlink *link = m_world.link();
    link->fire([link](vz8mcu2ui &ui) {
        for (int i = 0; i < 5; ++i)
            ui.video_data(2, 2, link->newFrame(2, 2), kTeacher, 1);
    });
    // Taken beforehand so that the check is a difference of one and does not depend on links
    // destroyed by earlier tests.
    const int destroyedBefore = m_world.destroyedLinks();
    m_world.close();
    QCOMPARE(m_world.destroyedLinks(), destroyedBefore + 1);
    for (unsigned char *frame : link->frames())
        QCOMPARE(link->timesFreed(frame), 1);
}

// The media value is a set of bits: 15 is 1 + 2 + 4 + 8 and becomes four streams. Both cameras (1
// and 8) are announced before the microphone (2), with 4 last, so the order is not numeric.
void tst_DialogClassroom::mediaBitsBecomeStreamsInOrder()
{
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    QSignalSpy streams(window, &DialogClassroom::signal_new_media_coming);
    user_media_t item{kAssistant, 15};
    m_world.link()->fire([&](vz8mcu2ui &ui) { ui.exist_media_info(1, &item); });
    QCOMPARE(streams.count(), 4);
    QList<int> types;
    for (const QList<QVariant> &stream : streams) {
        QCOMPARE(stream.at(0).toInt(), int(kAssistant));
        types << stream.at(1).toInt();
    }
    QCOMPARE(types, (QList<int>{1, 8, 2, 4}));
}

void tst_DialogClassroom::userListEntriesInOrder()
{
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    QSignalSpy entries(window, &DialogClassroom::signal_user_enter_room);
    // An empty list arrives as a null pointer with count 0; the pointer must not be read, and
    // nothing is announced.
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.get_user_list(0, nullptr); });
    QCOMPARE(entries.count(), 0);
    user_media_t list[] = {{kTeacher, 11}, {kAssistant, 3}, {kStudent, 2}};
    // One signal goes out per entry, in list order and with the media value unchanged. The array
    // is local, which is enough because the checks need only the values copied into the signals.
    m_world.link()->fire([&](vz8mcu2ui &ui) { ui.get_user_list(3, list); });
    QCOMPARE(entries.count(), 3);
    QCOMPARE(entries.at(0), (QList<QVariant>{int(kTeacher), 11}));
    QCOMPARE(entries.at(1), (QList<QVariant>{int(kAssistant), 3}));
    QCOMPARE(entries.at(2), (QList<QVariant>{int(kStudent), 2}));
}

// A null pointer with length 0 must come out as an empty byte array. After the events have run the
// window is still open, since an empty text is not taken for the acknowledgement of a leave
// message.
void tst_DialogClassroom::emptyAcknowledgementIsEmptyText()
{
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    QSignalSpy acks(window, &DialogClassroom::signal_p2all_msg_ack);
    QSignalSpy rejected(window, &QDialog::rejected);
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.p2all_msg_ack(kStudent, nullptr, 0); });
    QCOMPARE(acks.count(), 1);
    QCOMPARE(acks.first().at(1).toByteArray(), QByteArray());
    settle();
    QCOMPARE(rejected.count(), 0);
}

void tst_DialogClassroom::equalCameraKeysBecomeZeroAndOne_data()
{
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");
    QTest::addColumn<QString>("firstSelected");
    QTest::addColumn<QString>("secondSelected");
    // An invalid QVariant stands for a key that is not written at all. Two missing keys count as
    // equal, just like two stored 2s, and both cases give camera 1 index 0 and camera 8 index 1.
    QTest::newRow("both missing") << QVariant() << QVariant() << "select_device(1,0)" << "select_device(8,1)";
    QTest::newRow("both 2") << QVariant(2) << QVariant(2) << "select_device(1,0)" << "select_device(8,1)";
    QTest::newRow("different") << QVariant(1) << QVariant(0) << "select_device(1,1)" << "select_device(8,0)";
}

void tst_DialogClassroom::equalCameraKeysBecomeZeroAndOne()
{
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);
    QFETCH(QString, firstSelected);
    QFETCH(QString, secondSelected);
    // The keys are written before the window opens, because the devices are selected during
    // opening. When they are skipped, init() has already left the settings empty.
    if (first.isValid()) {
        g_pSettings->setValue("device_test/camer_index_0", first);
        g_pSettings->setValue("device_test/camer_index_1", second);
    }
    QVERIFY(openAs(kStudent));
    QCOMPARE(m_world.link()->callsStartingWith("select_device("),
             (QStringList{firstSelected, secondSelected, "select_device(2,0)"}));
    // The corrected indexes are written back to the settings, not just used once. In
    // "select_device(8,1)" position 16 is the second argument, so mid(16, 1) gives "1".
    QCOMPARE(g_pSettings->value("device_test/camer_index_0").toString(), firstSelected.mid(16, 1));
    QCOMPARE(g_pSettings->value("device_test/camer_index_1").toString(), secondSelected.mid(16, 1));
    // Every device was taken, so the members learn of both cameras and the microphone.
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.connect2mcu_state(1); });
    settle();
    // The mediaType is the sum of the devices that were taken: 1 and 8 for the cameras and 2 for
    // the microphone make 11.
    QCOMPARE(sentMessages(), QStringList{R"(send_to_all({"mediaType":"11","sendUserId":"1002","typeId":"408"}))"});
}

// A stream announced before its member has a row waits, and plays once the row is made.
void tst_DialogClassroom::pendingStreamReplaysWhenRowCompletes()
{
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    NoticeRecorder notices;  // the stranger has no member record
    m_world.link()->fire([](vz8mcu2ui &ui) {
        // This struct dies when the callback returns, so a stream that has to wait must be
        // remembered by value.
        user_media_t camera{kStranger, 1};
        ui.new_media_coming(&camera);
    });
    settle();
    QVERIFY(!row(kStranger));
    user_media_t stranger{kStranger, 1};
    m_world.link()->fire([&](vz8mcu2ui &ui) { ui.user_enter_room(&stranger); });
    // Media 1 is the first camera. The row comes with the camera already on, though the stream was
    // announced only once, before the row existed.
    QTRY_VERIFY(row(kStranger) && row(kStranger)->m_CameraState == 1);
    QCOMPARE(notices.texts(), QStringList{"未能找到该用户信息！"});
    Q_UNUSED(window)
}

// QDialog answers Escape with reject(), which would end the lesson by one stray key. The window
// must neither emit rejected nor hide.
void tst_DialogClassroom::escapeKeepsWindowOpen()
{
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    QSignalSpy rejected(window, &QDialog::rejected);
    QTest::keyClick(window, Qt::Key_Escape);
    QCOMPARE(rejected.count(), 0);
    QVERIFY(window->isVisible());
}

void tst_DialogClassroom::studentLeavesAtAcknowledgement()
{
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    QSignalSpy rejected(window, &QDialog::rejected);
    // Armed before close(), because the question is modal and close() does not return until it is
    // answered.
    ModalCloser::clickButton("PButtonOk");
    window->close();  // as the window manager closes it: the leave question first
    QCOMPARE(sentMessages(), QStringList{R"(send_to_all({"sendUserId":"1002","typeId":"310"}))"});
    // Confirming only sends the 310 to the room. The window stays until the server acknowledges
    // that message, so that it is not torn down before the message has gone out.
    QCOMPARE(rejected.count(), 0);
    // An acknowledgement of another message changes nothing; the 310's closes.
    const QByteArray other = json({{"typeId", "30"}, {"sendUserId", "1002"}});
    const QByteArray leave = json({{"sendUserId", "1002"}, {"typeId", "310"}});
    m_world.link()->fire([&](vz8mcu2ui &ui) { ui.p2all_msg_ack(kStudent, other.constData(), unsigned(other.size())); });
    settle();
    QCOMPARE(rejected.count(), 0);
    // The acknowledgement returns the text that was sent, and the window recognises its own leave
    // message by it. Only this one ends the dialog, and it does so once.
    m_world.link()->fire([&](vz8mcu2ui &ui) { ui.p2all_msg_ack(kStudent, leave.constData(), unsigned(leave.size())); });
    settle();
    QCOMPARE(rejected.count(), 1);
}

// The real timer runs here. Nothing may close within the first 4 seconds, then up to 3 more are
// allowed, so a five-second limit passes with room for a slow machine on the late side.
void tst_DialogClassroom::leavingWithoutAcknowledgementEndsAfterFiveSeconds()
{
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    QSignalSpy rejected(window, &QDialog::rejected);
    ModalCloser::clickButton("PButtonOk");
    window->close();
    QTest::qWait(4000);
    QCOMPARE(rejected.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(rejected.count(), 1, 3000);
}

void tst_DialogClassroom::refusedLinkClosesWindow()
{
    m_world.isCreateRefused = true;
    // Recording starts before the window opens, since the failure is reported during or just after
    // opening.
    NoticeRecorder notices;
    m_world.login(int(kStudent));
    DialogClassroom *window = m_world.open(m_world.courseJoinInfo());
    QVERIFY(window);
    // The spy is attached once open() has returned, so the test also requires that the window
    // closes later from the event loop and not while it is still being built.
    QSignalSpy rejected(window, &QDialog::rejected);
    QTRY_COMPARE(rejected.count(), 1);
    QCOMPARE(notices.texts(), QStringList{"连接MCU失败！"});
}

void tst_DialogClassroom::lostLinkClosesWindow_data()
{
    QTest::addColumn<bool>("isRefusedJoin");
    QTest::newRow("link lost") << false;
    QTest::newRow("join refused") << true;
}

void tst_DialogClassroom::lostLinkClosesWindow()
{
    QFETCH(bool, isRefusedJoin);
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    NoticeRecorder notices;
    QSignalSpy rejected(window, &QDialog::rejected);
    // Both ways of losing the room, a join answered with state 0 and a later disconnect, lead to
    // the same notice and close the window once.
    m_world.link()->fire([isRefusedJoin](vz8mcu2ui &ui) {
        if (isRefusedJoin)
            ui.connect2mcu_state(0);
        else
            ui.disconnect_from_mcu();
    });
    QTRY_COMPARE(rejected.count(), 1);
    QCOMPARE(notices.texts(), QStringList{"网络差，请检查网络后再进入教室！"});
}

void tst_DialogClassroom::teacherStartsAndStopsClass()
{
    DialogClassroom *window = openAs(kTeacher);
    QVERIFY(window);
    enterRoom({{kStudent, 3}});
    // The answer about the class state is what makes the start button usable; it has to arrive
    // before the click.
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.get_class_state_ack(0, 1); });
    settle();
    QPushButton *start = button("PButtonStartClass");
    QVERIFY(start->isVisible());
    QCOMPARE(start->toolTip(), QString("开课"));
    // The answer card counts from the start of each class.
    DialogTeacherAnswer answers;
    // The global points at a local object for this test. The guard is declared after it and so is
    // destroyed first, putting the old pointer back before the object goes away.
    QScopedValueRollback<DialogTeacherAnswer *> answersOfClass(g_pTeacherAnswer, &answers);
    answers.addStudentAnswer(int(kStudent), QStringLiteral("学生"), QStringLiteral("A"));
    QCOMPARE(answers.userRightValue(int(kStudent)), 1);

    start->click();
    // No events have run since the click, so the old answers are dropped immediately and not when
    // the platform or the media server agrees.
    QCOMPARE(answers.userRightValue(int(kStudent)), 0);
    // The start has two stages: the platform gets openClass first, and start_class(1) goes to the
    // media server after its answer. The class counts as running only after the acknowledgement
    // below.
    QTRY_VERIFY(m_world.link()->calls().contains("start_class(1)"));
    QCOMPARE(m_world.requestsOf("openClass").size(), 1);
    QCOMPARE(m_world.requestsOf("openClass").first().params.value("cpiId").toString(), QString("3001"));
    // Empties the record so that the calls checked next are those caused by the acknowledgement
    // alone, which makes "last call" meaningful.
    m_world.link()->clearCalls();
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.start_class_ack(0); });
    settle();

    QCOMPARE(g_nClassingUserId, int(kTeacher));
    QVERIFY(start->isChecked());
    QCOMPARE(start->toolTip(), QString("停课"));
    // The manual clock stands still, so the start time can be compared exactly.
    QCOMPARE(window->classStart(), m_clock.currentDateTime());
    const QStringList calls = m_world.link()->calls();
    QVERIFY2(calls.filter("\"typeId\":\"304\"").size() == 1, qPrintable(calls.join('\n')));
    QCOMPARE(calls.filter("\"typeId\":\"1111\"").size(), 1);
    QVERIFY(calls.contains("open_media(1001,1)"));
    QVERIFY(calls.contains("open_media(1001,2)"));
    // The room must learn of the class and the board size, and the media must be open, before the
    // operating right is taken.
    QCOMPARE(calls.last(), QString("start_tag()"));
    QTRY_VERIFY(!m_world.messages.received().isEmpty());
    // The payload is JSON packed as a string inside other JSON, so its quotes arrive escaped. The
    // raw literal matches those backslashes as they are.
    QVERIFY(m_world.messages.received().last().text.contains(R"(\"option\":\"start\")"));

    m_world.link()->clearCalls();
    ModalCloser::clickButton("PButtonOk");  // "您确定要停课吗？"
    start->click();
    // Stopping follows the same order as starting: the platform agrees first, then the media
    // server is told, and the state changes only at stop_class_ack.
    QTRY_VERIFY(m_world.link()->calls().contains("stop_class(1001)"));
    QCOMPARE(m_world.requestsOf("stopClass").size(), 1);
    QTRY_COMPARE(m_world.requestsOf("chargingVideo").size(), 1);
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.stop_class_ack(0); });
    settle();
    QCOMPARE(g_nClassingUserId, -1);
    QVERIFY(!start->isChecked());
    QCOMPARE(start->toolTip(), QString("开课"));
    QCOMPARE(window->classStart(), DialogClassroom::notStarted());
    QTRY_VERIFY(m_world.messages.received().last().text.contains(R"(\"option\":\"stop\")"));
}

void tst_DialogClassroom::refusedStartPutsButtonBack_data()
{
    QTest::addColumn<bool>("isPlatformRefusing");
    QTest::addColumn<QString>("notice");
    QTest::newRow("platform refuses") << true << "课程已结束";
    QTest::newRow("media server refuses") << false << "开课失败！";
}

// The start can fail at either stage, and both must leave the button unchecked, the tooltip at its
// idle text and no runner set. The platform's own words are shown when it refuses, a fixed text
// when the media server does.
void tst_DialogClassroom::refusedStartPutsButtonBack()
{
    QFETCH(bool, isPlatformRefusing);
    QFETCH(QString, notice);
    QVERIFY(openAs(kTeacher));
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.get_class_state_ack(0, 1); });
    settle();
    if (isPlatformRefusing)
        m_world.platform.script("rms", "course", "openClass", FakeReply::json(FakePlatform::errorReply(notice)));
    NoticeRecorder notices;
    QPushButton *start = button("PButtonStartClass");
    start->click();
    if (!isPlatformRefusing) {
        QTRY_VERIFY(m_world.link()->calls().contains("start_class(1)"));
        // A result other than 0 is a refusal; here the platform has already accepted the class.
        m_world.link()->fire([](vz8mcu2ui &ui) { ui.start_class_ack(2); });
    }
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    QVERIFY(!start->isChecked());
    QCOMPARE(start->toolTip(), QString("开课"));
    QCOMPARE(g_nClassingUserId, -1);
    // Shows at which stage the start ended: after a platform refusal the media server must not
    // have been asked at all.
    QCOMPARE(m_world.link()->calls().contains("start_class(1)"), !isPlatformRefusing);
}

void tst_DialogClassroom::refusedStopKeepsClassRunning_data()
{
    QTest::addColumn<bool>("isTemporary");
    QTest::addColumn<QString>("notice");
    QTest::newRow("ordinary") << false << "网络异常，停止上课失败！";
    QTest::newRow("temporary") << true << "临时教室停课失败！";
}

// The platform cannot be reached: the media server is not told, the class runs on, and a
// temporary classroom's window stays.
void tst_DialogClassroom::refusedStopKeepsClassRunning()
{
    QFETCH(bool, isTemporary);
    QFETCH(QString, notice);
    ClassroomJoinInfo info = m_world.courseJoinInfo();
    info.Temporary = isTemporary;
    QVERIFY(openAs(kTeacher, info));
    // A temporary class starts by itself when the class state arrives, so only the callbacks are
    // supplied. The ordinary one has to be started by the driver.
    if (isTemporary) {
        m_world.link()->fire([](vz8mcu2ui &ui) { ui.get_class_state_ack(0, 1); });
        QTRY_VERIFY(m_world.link()->calls().contains("start_class(1)"));
        m_world.link()->fire([](vz8mcu2ui &ui) { ui.start_class_ack(0); });
        settle();
    } else {
        startOwnClass();
    }
    // Scripted after the start, so only the stop meets the 502. The two kinds of class use
    // different platform methods, and the reply must be set for the one that will be called.
    m_world.platform.script("rms", "course", isTemporary ? "stopTempClass" : "stopClass", FakeReply::status(502));
    ModalCloser::clickButton("PButtonOk");
    button("PButtonStartClass")->click();
    NoticeRecorder notices;  // after the question, which it would cancel
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    if (!isTemporary) {
        QVERIFY(button("PButtonStartClass")->isChecked());
        QCOMPARE(button("PButtonStartClass")->toolTip(), QString("停课"));
    }
    // A temporary stop that succeeds checks this button on the way to closing the window. Here it
    // must stay unchecked, or the window would leave a class that still runs.
    QVERIFY(!button("PButtonClose")->isChecked());
    QVERIFY(m_world.requestsOf("chargingVideo").isEmpty());
    QVERIFY(!m_world.link()->calls().contains("stop_class(1001)"));
    QCOMPARE(g_nClassingUserId, int(kTeacher));
}

// The class start and the answer to a member's state request tell the room the same
// board size: the desktop less the bars, whatever size the window has.
void tst_DialogClassroom::announcesOneBoardSize()
{
    DialogClassroom *window = openAs(kTeacher);
    QVERIFY(window);
    // Gives the window a size of its own, so that a board size taken from it would show up as a
    // width of 1200.
    window->resize(1200, 820);
    enterRoom({{kStudent, 3}});
    m_world.link()->clearCalls();
    startOwnClass();
    // Code 71 asks for the board. The class start has already sent one 1111 and the answer is the
    // second, hence the count of 2.
    receive(kStudent, json({{"typeId", "71"}}));
    QTRY_COMPARE(m_world.link()->calls().filter("\"typeId\":\"1111\"").size(), 2);
    const QSize desktop = QGuiApplication::primaryScreen()->geometry().size();
    // A desktop of 1920 by 1080 gives height 840 and width 1920. The keys are sorted and end up
    // next to each other, so one search covers both values.
    const QString size = QString(R"("BoardHeight":"%1","BoardWidth":"%2")").arg(desktop.height() - 240).arg(desktop.width());
    for (const QString &call : m_world.link()->calls().filter("\"typeId\":\"1111\""))
        QVERIFY2(call.contains(size), qPrintable(call + " is not " + size));
}

// The creator of a temporary classroom (role 3) starts at the media server alone as
// soon as the room's state arrives; its stop closes the window.
void tst_DialogClassroom::temporaryClassStartsOnEntryAndCloseOnStop()
{
    ClassroomJoinInfo info = m_world.courseJoinInfo();
    info.Temporary = true;
    DialogClassroom *window = openAs(kTeacher, info);
    QVERIFY(window);
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.get_class_state_ack(0, 1); });
    QTRY_VERIFY(m_world.link()->calls().contains("start_class(1)"));
    // No openClass is sent for a temporary class; its details are looked up by findCourseinfoById
    // instead.
    QVERIFY(m_world.requestsOf("openClass").isEmpty());
    QTRY_COMPARE(m_world.requestsOf("findCourseinfoById").size(), 1);
    QVERIFY(!button("PButtonStartClass")->isVisible());
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.start_class_ack(0); });
    settle();
    QCOMPARE(g_nClassingUserId, int(kTeacher));

    m_world.link()->clearCalls();
    ModalCloser::clickButton("PButtonOk");
    // The button is hidden in a temporary classroom, but click() works on it all the same and
    // takes the normal stop path.
    button("PButtonStartClass")->click();
    QTRY_VERIFY(m_world.link()->calls().contains("stop_class(1001)"));
    QCOMPARE(m_world.requestsOf("stopTempClass").first().params.value("flag").toString(), QString("2"));
    QVERIFY(button("PButtonClose")->isChecked());
    // The window leaves only after the media server confirms the stop, so the 310 must be the last
    // message sent.
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.stop_class_ack(0); });
    settle();
    QVERIFY(sentMessages().last().contains(R"("typeId":"310")"));
}

void tst_DialogClassroom::classClockCounts_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("five seconds") << qint64(5) << "已经开课：00:00:05";
    // 100 * 3600 + 61 is 360061 seconds, shown as 100:01:01. Hours neither wrap at 24 nor get cut
    // to two digits.
    QTest::newRow("past 99 hours") << qint64(100 * 3600 + 61) << "已经开课：100:01:01";
}

void tst_DialogClassroom::classClockCounts()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    DialogClassroom *window = openAs(kTeacher);
    QVERIFY(window);
    auto *clock = window->findChild<QLabel *>("LabelDuration");
    // The slot is called directly, without waiting for the timer. Before a class runs it must
    // leave the label hidden.
    window->slot_tDuration_timeout();
    QVERIFY(!clock->isVisible());
    startOwnClass();
    // The text comes from the difference between clock and class start, not from counting ticks: a
    // single tick after the jump shows the full duration.
    m_clock.advanceSeconds(seconds);
    window->slot_tDuration_timeout();
    QCOMPARE(clock->text(), text);
    QVERIFY(clock->isVisible());
}

// The limit is 900 seconds from opening when no class has started: at 899 nothing is sent, one
// second more sends the leave message. No answer to a question is prepared, so this way out must
// not ask one.
void tst_DialogClassroom::temporaryClassroomClosesAfterFifteenMinutes()
{
    ClassroomJoinInfo info = m_world.courseJoinInfo();
    info.Temporary = true;
    DialogClassroom *window = openAs(kStudent, info);
    QVERIFY(window);
    m_clock.advanceSeconds(899);
    window->slot_tDuration_timeout();
    QVERIFY(sentMessages().isEmpty());
    m_clock.advanceSeconds(1);
    window->slot_tDuration_timeout();
    QCOMPARE(sentMessages(), QStringList{R"(send_to_all({"sendUserId":"1002","typeId":"310"}))"});
}

// A student who joins a running class asks its runner for the class state and the board.
void tst_DialogClassroom::studentAsksRunnerForClassState()
{
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    enterRoom({{kTeacher, 11}});
    m_world.link()->clearCalls();
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.ss_start_class(kTeacher, 1); });
    settle();
    // The pushed start alone does not set the runner. The window asks the media server who runs
    // the class and which scene is on, and sends nothing to members until that answer comes.
    QCOMPARE(m_world.link()->calls(), (QStringList{"get_classing_user()", "get_scene()"}));
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.get_classing_user_ack(0, kTeacher); });
    settle();
    QCOMPARE(g_nClassingUserId, int(kTeacher));
    QVERIFY(!button("PButtonStartClass")->isVisible());
    QVERIFY(window->findChild<QLabel *>("LabelClassMode")->isVisible());
    // All three requests go to the runner alone, and in this order: the class state (311), then
    // the board (71), then 108.
    QCOMPARE(sentMessages(), (QStringList{R"(send_to_user(1001,{"sendUserId":"1002","typeId":"311"}))",
                                          R"(send_to_user(1001,{"sendUserId":"1002","typeId":"71"}))",
                                          R"(send_to_user(1001,{"sendUserId":"1002","typeId":"108"}))"}));
}

void tst_DialogClassroom::pushedStopEndsClassUnlessNoRunner()
{
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    enterRoom({{kTeacher, 11}});
    runClassOf(kTeacher);
    // An id of 0 names no runner, so this push is ignored and the class goes on; the second push,
    // naming the teacher, ends it.
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.ss_stop_class(0); });
    settle();
    QCOMPARE(g_nClassingUserId, int(kTeacher));
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.ss_stop_class(kTeacher); });
    settle();
    QCOMPARE(g_nClassingUserId, -1);
    QCOMPARE(window->classStart(), DialogClassroom::notStarted());
}

// Every member of a running class beats; the runner also sends a picture of the
// classroom every 24th beat.
void tst_DialogClassroom::heartbeatWhileClassRuns()
{
    DialogClassroom *window = openAs(kTeacher);
    QVERIFY(window);
    // Without a class a beat must send nothing. The short wait gives a stray request time to reach
    // the fake platform before the check.
    window->slot_THeartbeat_timeout();
    QTest::qWait(200);
    QVERIFY(m_world.requestsOf("heartbeat").isEmpty());
    startOwnClass();
    // The window's own five-second timer may beat in between, so counts are at least.
    for (int beat = 1; beat <= 24; ++beat)
        window->slot_THeartbeat_timeout();
    QTRY_VERIFY(m_world.requestsOf("heartbeat").size() >= 24);
    // The picture is the only POST among these requests, so counting them by method counts
    // pictures: one after 24 beats.
    QTRY_COMPARE(m_world.requestsOf("POST").size(), 1);
    QCOMPARE(m_world.requestsOf("heartbeat").first().params.value("type").toString(), QString("1"));
    QCOMPARE(m_world.requestsOf("heartbeat").first().params.value("cpiId").toString(), QString("3001"));
    // The next picture comes 24 beats later.
    for (int beat = 1; beat <= 12; ++beat)
        window->slot_THeartbeat_timeout();
    QTest::qWait(300);
    QCOMPARE(m_world.requestsOf("POST").size(), 1);
}

void tst_DialogClassroom::leavingTeacherStopsOwnClassWithoutAsking()
{
    DialogClassroom *window = openAs(kTeacher);
    QVERIFY(window);
    startOwnClass();
    ModalCloser::clickButton("PButtonOk");  // only "您确定要退出教室吗？"
    window->close();
    // Confirming the exit starts the stop by itself: the platform first, then the media server,
    // then the 310 once the stop is acknowledged. The single prepared click leaves no answer for a
    // second question.
    QTRY_COMPARE(m_world.requestsOf("stopClass").size(), 1);
    QTRY_VERIFY(m_world.link()->calls().contains("stop_class(1001)"));
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.stop_class_ack(0); });
    settle();
    QVERIFY(sentMessages().last().contains(R"("typeId":"310")"));
}

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
KUVO_TEST_MAIN(tst_DialogClassroom)
#include "tst_DialogClassroom.moc"
