/*
 * Checks how the operating right moves between members, kept as a global user id, with -1 for
 * nobody, and as a mark on the member's row. The test plays the media server: fire() delivers
 * answers and announcements to the window, and calls() lists what the window asked for, in order.
 * Each test opens a teacher's or a student's window and has the class running before it acts.
 * Requests alone are not expected to move the right, so tests compare the state before an answer
 * as well as after it.
 */
#include "ClassroomDriver.h"
#include "ClassroomWorld.h"

#include "classroom/DialogClassroom.h"
#include "classroom/WidgetMedia.h"
#include "classroom_tools/WidgetUser.h"
#include "core/Clock.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <QJsonDocument>
#include <QPushButton>
#include <QStackedWidget>

namespace {

constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
constexpr unsigned kStudent = ClassroomDriver::kStudent;
constexpr unsigned kAssistant = ClassroomDriver::kAssistant;

// The call exactly as the link records it, compared character by character: compact JSON with
// sendUserId ahead of typeId. A grant is just this message to the member, whose own window then
// asks for the right.
const char *const kGrantToStudent = R"(send_to_user(1002,{"sendUserId":"1001","typeId":"107"}))";

} // namespace

// The operating right in the classroom of course 2001 over a fake media link: the
// teacher's (1001) grants and take-aways, the media server's answers and announcements,
// the holder's marks and tools.
class tst_ClassroomRights : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void grantAndTakeAway_data();
    void grantAndTakeAway();
    void studentCannotGrant();
    void grantedStudentAsksForTheRight();
    void announcementsMoveTheMarks();
    void holderToolsByScene_data();
    void holderToolsByScene();
    void ownReleaseHidesTools();
    void boardLockDisablesTools();

private:
    DialogClassroom *openTeacherInClass();
    bool isMarked(unsigned userId) const { return m_driver.row(userId)->isAuthorizeChecked(); }
    QPushButton *authorizeButton(unsigned userId) const;

    ClassroomWorld m_world;
    ClassroomDriver m_driver{m_world};
};

void tst_ClassroomRights::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
}

// Clears the creation hook and the stored settings before each row, so no window starts with what
// an earlier one left behind.
void tst_ClassroomRights::init()
{
    m_world.onCreate = nullptr;
    g_pSettings->clear();
}

void tst_ClassroomRights::cleanup()
{
    m_world.close();
    g_nClassingUserId = -1;
}

// The teacher runs the class with the student and the assistant in the room; the start's
// own request for the right is left unanswered, so nobody holds it yet.
DialogClassroom *tst_ClassroomRights::openTeacherInClass()
{
    return m_driver.openTeacherInClass({{kStudent, 3}, {kAssistant, 3}});
}

QPushButton *tst_ClassroomRights::authorizeButton(unsigned userId) const
{
    return m_driver.row(userId)->findChild<QPushButton *>("PButtonAuthorize");
}

void tst_ClassroomRights::grantAndTakeAway_data()
{
    // Signed, unlike the user ids, so that -1 can stand for nobody.
    QTest::addColumn<int>("holder");
    QTest::addColumn<unsigned>("clicked");
    // What the link's stop_tag() returns at once, not an answer that arrives later.
    QTest::addColumn<int>("stopResult");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("isClickedMarked");  // right after the click, before any answer

    QTest::newRow("grant to student, nobody holds") << -1 << kStudent << 0 << QStringList{kGrantToStudent} << false;
    // The old holder is stopped first and only then is the grant sent; the order of the calls is
    // part of the check.
    QTest::newRow("grant to student, assistant holds")
        << int(kAssistant) << kStudent << 0 << QStringList{"stop_tag(1003)", kGrantToStudent} << false;
    // When the stop call fails, the chain ends there: no grant goes out while 1003 still holds the
    // right.
    QTest::newRow("grant to student, holder's stop refused")
        << int(kAssistant) << kStudent << -1 << QStringList{"stop_tag(1003)"} << false;
    QTest::newRow("grant to self, nobody holds") << -1 << kTeacher << 0 << QStringList{"start_tag()"} << false;
    QTest::newRow("grant to self, student holds")
        << int(kStudent) << kTeacher << 0 << QStringList{"stop_tag(1002)", "start_tag()"} << false;
    // A click on the holder's own row takes the right away and asks for it for the teacher, the
    // same two calls as granting it to oneself. The row stays marked, as no answer has come yet.
    QTest::newRow("take from student")
        << int(kStudent) << kStudent << 0 << QStringList{"stop_tag(1002)", "start_tag()"} << true;
    QTest::newRow("take from student, stop refused")
        << int(kStudent) << kStudent << -1 << QStringList{"stop_tag(1002)"} << true;
}

// A click on a member row's authorize button asks the media server; the marks wait for
// its answers, and a refused stop leaves the clicked row as it was.
void tst_ClassroomRights::grantAndTakeAway()
{
    QFETCH(int, holder);
    QFETCH(unsigned, clicked);
    QFETCH(int, stopResult);
    QFETCH(QStringList, calls);
    QFETCH(bool, isClickedMarked);
    QVERIFY(openTeacherInClass());
    // The holder is set up by an announcement, the way the window learns it from the media server,
    // and checked before the click so that a row can't pass from a wrong start.
    if (holder != -1) {
        m_world.link()->fire([holder](vz8mcu2ui &ui) { ui.ss_start_tag(unsigned(holder)); });
        ClassroomDriver::settle();
        QCOMPARE(g_nOperatorUserId, holder);
    }
    m_world.link()->stopTagResult = stopResult;

    authorizeButton(clicked)->click();

    // The whole list is compared without clearing it first, so opening the class and announcing
    // the holder have to leave it empty.
    QCOMPARE(m_world.link()->calls(), calls);
    QCOMPARE(isMarked(clicked), isClickedMarked);
    // No answer has been fired since the click, so the holder is unchanged even where
    // stop_tag(1002) was already called.
    QCOMPARE(g_nOperatorUserId, holder);
}

void tst_ClassroomRights::studentCannotGrant()
{
    DialogClassroom *window = m_driver.openAs(kStudent);
    QVERIFY(window);
    m_driver.enterRoom({{kTeacher, 11}, {kAssistant, 3}});
    m_driver.runClassOf(kTeacher);
    m_world.link()->clearCalls();
    // The slot is called directly, past the buttons, so the refusal has to come from the slot
    // itself. It is tried for another member, for the student himself and for taking the right
    // from the teacher.
    window->slot_AuthorizeOperate(int(kAssistant), true);
    window->slot_AuthorizeOperate(int(kStudent), true);
    window->slot_AuthorizeOperate(int(kTeacher), false);
    QCOMPARE(m_world.link()->calls(), QStringList());
}

// The granted member's own window asks for the right when a teacher's 107 arrives, and
// its answer makes it the holder with the board tools.
void tst_ClassroomRights::grantedStudentAsksForTheRight()
{
    QVERIFY(m_driver.openAs(kStudent));
    m_driver.enterRoom({{kTeacher, 11}, {kAssistant, 3}});
    m_driver.runClassOf(kTeacher);
    m_world.link()->clearCalls();
    m_driver.receive(kTeacher, R"({"sendUserId":"1001","typeId":"107"})");
    QCOMPARE(m_world.link()->calls(), QStringList{"start_tag()"});
    // Asking is not holding: the pen stays hidden until the media server has answered.
    QVERIFY(m_driver.widget("PButtonPen")->isHidden());
    m_world.link()->fire([](vz8mcu2ui &ui) {
        ui.start_tag_ack(0);
        ui.ss_start_tag(kStudent);
    });
    ClassroomDriver::settle();
    QCOMPARE(g_nOperatorUserId, int(kStudent));
    QVERIFY(isMarked(kStudent));
    QVERIFY(!m_driver.widget("PButtonPen")->isHidden());
}

void tst_ClassroomRights::announcementsMoveTheMarks()
{
    QVERIFY(openTeacherInClass());
    // Pairs every announcement with settle(), so the checks after it see the window once it has
    // dealt with the call.
    const auto fire = [this](const std::function<void(vz8mcu2ui &)> &call) {
        m_world.link()->fire(call);
        ClassroomDriver::settle();
    };
    fire([](vz8mcu2ui &ui) { ui.ss_start_tag(kStudent); });
    QCOMPARE(g_nOperatorUserId, int(kStudent));
    QVERIFY(isMarked(kStudent));

    // A new holder is announced without a stop for the old one, and the old mark has to go all the
    // same, leaving one marked row.
    fire([](vz8mcu2ui &ui) { ui.ss_start_tag(kAssistant); });
    QCOMPARE(g_nOperatorUserId, int(kAssistant));
    QVERIFY(!isMarked(kStudent));
    QVERIFY(isMarked(kAssistant));

    // A release of a member who is not the holder unmarks that member and leaves nobody
    // holding the right.
    m_driver.row(kStudent)->setAuthorizeChecked(true);
    fire([](vz8mcu2ui &ui) { ui.ss_stop_tag(kStudent); });
    QCOMPARE(g_nOperatorUserId, -1);
    QVERIFY(!isMarked(kStudent));

    fire([](vz8mcu2ui &ui) { ui.ss_start_tag(kAssistant); });
    fire([](vz8mcu2ui &ui) { ui.ss_stop_tag(kAssistant); });
    QCOMPARE(g_nOperatorUserId, -1);
    QVERIFY(!isMarked(kAssistant));

    fire([](vz8mcu2ui &ui) { ui.get_tag_users_ack(0, 0, nullptr); });
    QCOMPARE(g_nOperatorUserId, -1);
    const unsigned holders[] = {kStudent, kAssistant};
    // A result other than 0 makes the answer void, even though it names two holders. With result 0
    // the first of the list, 1002, becomes the holder. The array lives to the end of the test, so
    // the pointer stays valid during the calls.
    fire([&](vz8mcu2ui &ui) { ui.get_tag_users_ack(3, 2, holders); });
    QCOMPARE(g_nOperatorUserId, -1);
    fire([&](vz8mcu2ui &ui) { ui.get_tag_users_ack(0, 2, holders); });
    QCOMPARE(g_nOperatorUserId, int(kStudent));
    QVERIFY(isMarked(kStudent));

    // A refused request leaves the right with 1002. An accepted one gives it to the window's own
    // user, here the teacher, and takes the mark off the student's row.
    fire([](vz8mcu2ui &ui) { ui.start_tag_ack(1); });
    QCOMPARE(g_nOperatorUserId, int(kStudent));
    fire([](vz8mcu2ui &ui) { ui.start_tag_ack(0); });
    QCOMPARE(g_nOperatorUserId, int(kTeacher));
    QVERIFY(!isMarked(kStudent));
    QVERIFY(isMarked(kTeacher));
}

void tst_ClassroomRights::holderToolsByScene_data()
{
    QTest::addColumn<int>("scene");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("coaching") << 1 << "SWBPageBoard"
                              << QStringList{"PButtonPen", "PButtonLaser", "PButtonCloud", "PButtonAnswer", "PButtonUserList"}
                              << QStringList{"PButtonShareDesktop", "PButtonCloudShareVA", "PButtonAnswerMachine",
                                             "WidgetPictureTool"};
    // Scenes 2 and 3 share a page and differ in their tools: the sharing buttons shown here have
    // to be hidden in scene 3. The pen belongs to scene 1 alone.
    QTest::newRow("teaching") << 2 << "SWBPageTeaching"
                              << QStringList{"PButtonShareDesktop", "PButtonCloudShareVA", "PButtonAnswer",
                                             "WMediaTeaching1"}
                              << QStringList{"PButtonPen", "PButtonCloud", "PButtonAnswerMachine", "WMediaTeaching2",
                                             "WMediaTeaching4"};
    QTest::newRow("high definition") << 3 << "SWBPageTeaching" << QStringList{"PButtonAnswer", "WMediaTeaching1"}
                                     << QStringList{"PButtonPen", "PButtonShareDesktop", "PButtonCloudShareVA",
                                                    "PButtonCloseShareVA", "WMediaTeaching3"};
}

// A student who becomes the holder in the teacher's class gets the tools of its scene.
void tst_ClassroomRights::holderToolsByScene()
{
    QFETCH(int, scene);
    QFETCH(QString, page);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QVERIFY(m_driver.openAs(kStudent));
    m_driver.enterRoom({{kTeacher, 11}});
    m_driver.runClassOf(kTeacher);
    // The scene arrives from the teacher, its number sent as text, before the student gets the
    // right; the tools that appear with the right then have to fit it.
    m_driver.receive(kTeacher, QJsonDocument(QJsonObject{{"typeId", "312"}, {"scene", QString::number(scene)}})
                                   .toJson(QJsonDocument::Compact));
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.start_tag_ack(0); });
    ClassroomDriver::settle();
    QCOMPARE(g_nOperatorUserId, int(kStudent));
    QCOMPARE(m_world.window()->findChild<QStackedWidget *>("SWidgetBoard")->currentWidget()->objectName(), page);
    // isHidden() tells whether the widget itself is hidden. isVisible() would also be false for a
    // shown tool whose parent or window is not on screen.
    for (const QString &name : shown)
        QVERIFY2(!m_driver.widget(qPrintable(name))->isHidden(), qPrintable(name));
    for (const QString &name : hidden)
        QVERIFY2(m_driver.widget(qPrintable(name))->isHidden(), qPrintable(name));
    QVERIFY(!m_driver.widget("WidgetMediaAll")->isHidden());
}

void tst_ClassroomRights::ownReleaseHidesTools()
{
    QVERIFY(openTeacherInClass());
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.start_tag_ack(0); });
    ClassroomDriver::settle();
    QVERIFY(!m_driver.widget("PButtonPen")->isHidden());
    // The same button is expected hidden for a student holding the right in scene 1.
    QVERIFY(!m_driver.widget("PButtonAnswerMachine")->isHidden());  // the runner's keypads
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.stop_tag_ack(0); });
    ClassroomDriver::settle();
    QCOMPARE(g_nOperatorUserId, -1);
    QVERIFY(!isMarked(kTeacher));
    for (const char *name : {"PButtonPen", "PButtonBlackWhite", "PButtonCloud", "PButtonShareDesktop"})
        QVERIFY2(m_driver.widget(name)->isHidden(), name);
    // These do not depend on the right and stay for the teacher after the release.
    for (const char *name : {"PButtonAnswer", "PButtonUserList", "PButtonAnswerMachine"})
        QVERIFY2(!m_driver.widget(name)->isHidden(), name);
}

// While the board waits for a picture its tools are locked, and unlocked afterwards.
void tst_ClassroomRights::boardLockDisablesTools()
{
    DialogClassroom *window = openTeacherInClass();
    QVERIFY(window);
    // Nobody holds the right here, so the lock is checked apart from showing and hiding.
    // isEnabled() is also false below a disabled parent, so a tool may be locked through its
    // container.
    window->slot_GraffitiOperateIfEnable(false);
    for (const char *name : {"PButtonPen", "PButtonCloud", "PButtonAnswer", "WidgetPictureTool", "SWBPageBoard"})
        QVERIFY2(!m_driver.widget(name)->isEnabled(), name);
    // The member list is not a board tool and has to stay usable during the lock.
    QVERIFY(m_driver.widget("PButtonUserList")->isEnabled());
    window->slot_GraffitiOperateIfEnable(true);
    QVERIFY(m_driver.widget("PButtonPen")->isEnabled());
}

KUVO_TEST_MAIN(tst_ClassroomRights)
#include "tst_ClassroomRights.moc"
