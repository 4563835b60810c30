#include "ClassroomDriver.h"
#include "ClassroomWorld.h"
#include "NoticeRecorder.h"

#include "classroom/DialogClassroom.h"
#include "core/ForOneLogin.h"
#include "core/LoginState.h"
#include "core/TerminationWatch.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <csignal>

namespace {

constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
constexpr unsigned kStudent = ClassroomDriver::kStudent;
constexpr unsigned kAssistant = ClassroomDriver::kAssistant;
constexpr quint32 kCourseRoom = ClassroomDriver::kCourseRoom;

QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// How a classroom window of course 2001 goes, and comes back: ended by the system, by a
// login elsewhere, by its room, or entered again by the runner of a class it left
// running; a stale temporary classroom; the modal runs that go with the window.
class tst_ClassroomLeaving : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void runnerWhoComesBackGetsHisClass();
    void loginElsewhereLeavesTheRoomAtOnce_data();
    void loginElsewhereLeavesTheRoomAtOnce();
    void studentLeavesAnEndedTemporaryClassroom_data();
    void studentLeavesAnEndedTemporaryClassroom();
    void modalRunsEndWithTheClassroom_data();
    void modalRunsEndWithTheClassroom();
    // Last: a request to stop that nothing holds ends every event loop run after it.
    void systemEndLeavesAsTheCloseDoes_data();
    void systemEndLeavesAsTheCloseDoes();

private:
    // The window of `userId` with the others of the course in the room; the teacher's
    // class runs when `isRunning` (his own when he is the window's user).
    DialogClassroom *openInRoom(unsigned userId, bool isRunning);
    // The media server's acknowledgement of the window's 310.
    void acknowledgeLeave(unsigned userId);
    QString background() const { return m_driver.widget("WidgetBackground")->styleSheet(); }

    ClassroomWorld m_world;
    ClassroomDriver m_driver{m_world};
};

void tst_ClassroomLeaving::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
}

void tst_ClassroomLeaving::cleanup()
{
    m_world.close();
    m_world.platform.clearRequests();
    g_nClassingUserId = -1;
    g_nOperatorUserId = -1;
}

DialogClassroom *tst_ClassroomLeaving::openInRoom(unsigned userId, bool isRunning)
{
    if (userId == kTeacher && isRunning)
        return m_driver.openTeacherInClass({{kStudent, 3}, {kAssistant, 3}});
    DialogClassroom *window = m_driver.openAs(userId);
    if (!window)
        return nullptr;
    std::vector<user_media_t> others;
    for (unsigned member : {kTeacher, kStudent, kAssistant}) {
        if (member != userId)
            others.push_back({member, 3});
    }
    m_driver.enterRoom(others);
    if (isRunning)
        m_driver.runClassOf(kTeacher);
    m_world.link()->clearCalls();
    return window;
}

void tst_ClassroomLeaving::acknowledgeLeave(unsigned userId)
{
    const QByteArray leave = ClassroomDriver::compactJson(
        {{"sendUserId", QString::number(userId)}, {"typeId", "310"}});
    m_world.link()->fire([&](vz8mcu2ui &ui) { ui.p2all_msg_ack(userId, leave.constData(), unsigned(leave.size())); });
    ClassroomDriver::settle();
}

void tst_ClassroomLeaving::systemEndLeavesAsTheCloseDoes_data()
{
    QTest::addColumn<unsigned>("userId");
    QTest::newRow("the teacher running his class") << kTeacher;
    QTest::newRow("a student") << kStudent;
}

// A session that ends asks the program to stop: the window goes as its close does,
// unasked. The runner's class stops with the platform and the media server, the room
// gets its stop card and 310, and the window goes at the acknowledgement.
void tst_ClassroomLeaving::systemEndLeavesAsTheCloseDoes()
{
    QFETCH(unsigned, userId);
    TerminationWatch watch;
    DialogClassroom *window = openInRoom(userId, true);
    QVERIFY(window);
    QSignalSpy rejected(window, &QDialog::rejected);
    NoticeRecorder notices;
    ::raise(SIGTERM);
    if (userId == kTeacher) {
        QTRY_VERIFY(m_world.link()->calls().contains("stop_class(1001)"));
        QCOMPARE(m_world.requestsOf("stopClass").size(), 1);
        m_world.link()->fire([](vz8mcu2ui &ui) { ui.stop_class_ack(0); });
        ClassroomDriver::settle();
        // The stop card reaches the message server in its own time; other messages of
        // the room may come before it.
        const auto stopCardReceived = [this] {
            for (const auto &message : m_world.messages.received()) {
                if (message.text.contains(R"(\"option\":\"stop\")"))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(stopCardReceived());
    }
    QTRY_VERIFY(m_driver.sentMessages().contains(QString(R"(send_to_all({"sendUserId":"%1","typeId":"310"}))").arg(userId)));
    QVERIFY(notices.texts().isEmpty());
    QVERIFY(watch.wasRequested());
    acknowledgeLeave(userId);
    QCOMPARE(rejected.count(), 1);
}

// The runner's program ended without stopping his class; back in the room, the media
// server names him as its runner: the class is his again, and his stop ends it.
void tst_ClassroomLeaving::runnerWhoComesBackGetsHisClass()
{
    DialogClassroom *window = openInRoom(kTeacher, false);
    QVERIFY(window);
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.get_class_state_ack(1, 1); });
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.ss_start_class(kTeacher, 1); });
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.get_classing_user_ack(0, kTeacher); });
    ClassroomDriver::settle();
    QCOMPARE(g_nClassingUserId, int(kTeacher));
    QPushButton *start = m_driver.button("PButtonStartClass");
    QVERIFY(start->isVisible());
    QVERIFY(start->isChecked());
    QCOMPARE(start->toolTip(), QString("停课"));
    for (const char *scene : {"RButtonCoach", "RButtonTeaching", "RButtonHighQuality"})
        QVERIFY(window->findChild<QRadioButton *>(scene)->isVisible());
    const QStringList calls = m_world.link()->calls();
    QVERIFY(calls.contains("start_tag()"));
    QVERIFY(calls.contains("open_media(1001,2)"));
    // Nobody but he can tell the class's state: he does not ask himself.
    QVERIFY(calls.filter("\"typeId\":\"311\"").isEmpty());

    m_world.link()->clearCalls();
    ModalCloser::clickButton("PButtonOk");  // "您确定要停课吗？"
    start->click();
    QTRY_VERIFY(m_world.link()->calls().contains("stop_class(1001)"));
    QCOMPARE(m_world.requestsOf("stopClass").size(), 1);
}

void tst_ClassroomLeaving::loginElsewhereLeavesTheRoomAtOnce_data()
{
    QTest::addColumn<unsigned>("userId");
    QTest::newRow("the teacher running his class") << kTeacher;
    QTest::newRow("a student") << kStudent;
}

// The notice of the login elsewhere stays open until the user closes it: before it
// shows, the window has left the room, the runner's class has ended at the media server,
// and the old link ending later shows nothing.
void tst_ClassroomLeaving::loginElsewhereLeavesTheRoomAtOnce()
{
    QFETCH(unsigned, userId);
    DialogClassroom *window = openInRoom(userId, true);
    QVERIFY(window);
    QSignalSpy rejected(window, &QDialog::rejected);
    const int linksBefore = m_world.destroyedLinks();
    window->slot_SelfLogin();
    window->slot_SelfLogin();  // the home window's and the modal run's
    QCOMPARE(m_world.destroyedLinks(), linksBefore + 1);
    QCOMPARE(rejected.count(), 1);
    const QStringList calls = m_world.link()->calls();
    QVERIFY(calls.contains(QString(R"(send_to_all({"sendUserId":"%1","typeId":"310"}))").arg(userId)));
    QCOMPARE(calls.contains("stop_class(1001)"), userId == kTeacher);
    if (userId == kTeacher) {
        QTRY_COMPARE(m_world.requestsOf("stopClass").size(), 1);
        QTRY_VERIFY(!m_world.reports()->billings().isEmpty());
        QTest::qWait(100);
        QCOMPARE(m_world.requestsOf("stopClass").size(), 1);
    }
    NoticeRecorder notices;
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.disconnect_from_mcu(); });
    ClassroomDriver::settle();
    QTest::qWait(50);
    QVERIFY(notices.texts().isEmpty());
}

void tst_ClassroomLeaving::studentLeavesAnEndedTemporaryClassroom_data()
{
    QTest::addColumn<unsigned>("userId");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("isLeaving");
    QTest::addColumn<QString>("picture");
    QTest::newRow("student, no class") << kStudent << 0 << true << "学生（未开始上课）.png";
    QTest::newRow("assistant, no class") << kAssistant << 0 << false << "老师（未开始上课）.png";
    QTest::newRow("student, the class runs") << kStudent << 1 << false << "";
}

// The class of a temporary classroom runs from its creator's entry to its stop, and its
// card goes out once it runs: a student who finds no class there came by the card of an
// ended one. He is not greeted as a teacher, and leaves as at the classroom's time limit.
void tst_ClassroomLeaving::studentLeavesAnEndedTemporaryClassroom()
{
    QFETCH(unsigned, userId);
    QFETCH(int, state);
    QFETCH(bool, isLeaving);
    QFETCH(QString, picture);
    ClassroomJoinInfo info = m_world.courseJoinInfo();
    info.Temporary = true;
    QVERIFY(m_driver.openAs(userId, info));
    m_driver.enterRoom({{kTeacher, 3}});
    m_world.link()->clearCalls();
    m_world.link()->fire([state](vz8mcu2ui &ui) { ui.get_class_state_ack(state, 1); });
    ClassroomDriver::settle();
    if (!picture.isEmpty())
        QVERIFY2(background().contains(picture), qPrintable(background()));
    const QString leave = QString(R"(send_to_all({"sendUserId":"%1","typeId":"310"}))").arg(userId);
    QCOMPARE(m_driver.sentMessages().contains(leave), isLeaving);
    QVERIFY(m_world.link()->callsStartingWith("start_class").isEmpty());
}

void tst_ClassroomLeaving::modalRunsEndWithTheClassroom_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("end");
    for (const char *run : {"cloud disk", "media picker", "chat screenshot"}) {
        for (const char *end : {"link lost", "frozen", "removed", "login elsewhere"})
            QTest::addRow("%s, %s", run, end) << run << end;
    }
}

// Whatever ends the classroom ends what it runs modally: no picker or screenshot
// selection waits for a user who has left (nor posts a picture after a login elsewhere),
// and the window's own run returns.
void tst_ClassroomLeaving::modalRunsEndWithTheClassroom()
{
    QFETCH(QString, run);
    QFETCH(QString, end);
    if (!g_pForOneLogin)
        g_pForOneLogin = new ForOneLogin;
    DialogClassroom *window = openInRoom(kStudent, true);
    QVERIFY(window);
    QSignalSpy rejected(window, &QDialog::rejected);
    NoticeRecorder notices;
    notices.acceptConfirmations(true);
    QString shown;
    bool isEnded = false;
    ModalCloser::whenShown([&](QWidget *modal) {
        shown = modal->metaObject()->className();
        const QPointer<QWidget> open(modal);
        if (end == "link lost") {
            m_world.link()->fire([](vz8mcu2ui &ui) { ui.disconnect_from_mcu(); });
        } else if (end == "login elsewhere") {
            // The watch tells the modal runs; the home window passes it on to the window.
            emit g_pForOneLogin->signal_SelfLogin();
            window->slot_SelfLogin();
        } else {
            const QByteArray command = end == "frozen" ? R"({"typeId":"401","roomId":2001})"
                                                       : R"({"typeId":"60","reviceUserId":"1002","sendUserId":"1001"})";
            window->slot_room_cmd_msg_received(kCourseRoom, end == "frozen" ? 0 : kTeacher,
                                               end == "frozen" ? 401 : 60, object(command));
            if (rejected.isEmpty())
                acknowledgeLeave(kStudent);
        }
        ClassroomDriver::settle();
        isEnded = QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 2000);
        if (!isEnded && open)
            QMetaObject::invokeMethod(open, "reject", Qt::QueuedConnection);
    });
    if (run == "cloud disk")
        m_driver.button("PButtonCloud")->click();
    else if (run == "media picker")
        QMetaObject::invokeMethod(window, "slot_PButtonCloudShareVA_clicked");
    else
        QMetaObject::invokeMethod(window, "slot_ClassCutPic");
    QVERIFY2(!shown.isEmpty(), "nothing ran");
    QVERIFY2(isEnded, qPrintable(shown + " stayed open"));
    QCOMPARE(rejected.count(), 1);
}

KUVO_TEST_MAIN(tst_ClassroomLeaving)
#include "tst_ClassroomLeaving.moc"
