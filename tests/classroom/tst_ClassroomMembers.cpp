/*
 * Clicks the buttons of a member's row or strip tile in an open class window, then compares three
 * traces: the saveOrUpdate requests at the simulated platform, the messages sent to the room, and
 * the award counts and trophy tips on show. A test opens its window with openInClass, which wipes
 * the records made while opening and notes how many messages had already arrived. It then acts
 * through operate and reads the results with memberCommands and the driver. One world and one
 * driver serve all tests, so init reloads the seed and cleanup closes the world and resets a
 * global.
 */
#include "ClassroomDriver.h"
#include "ClassroomWorld.h"
#include "NoticeRecorder.h"

#include "classroom/DialogClassroom.h"
#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogTrophy.h"
#include "classroom_tools/WidgetUser.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
constexpr unsigned kStudent = ClassroomDriver::kStudent;
constexpr unsigned kAssistant = ClassroomDriver::kAssistant;
constexpr quint32 kCourseRoom = ClassroomDriver::kCourseRoom;
// Expected texts are parsed with one of these and written out again with the other, just as the
// actual messages are. QJsonObject keeps its keys sorted, so the key order in an expected literal
// does not matter.
constexpr auto object = &ClassroomDriver::jsonObject;
constexpr auto json = &ClassroomDriver::compactJson;

} // namespace

// The member rows' operations in the teacher's (1001) or the assistant's (1003) running
// class of course 2001, against the simulator's course members: the request for the
// membership, the message that tells the room, and the trophies on show.
class tst_ClassroomMembers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test runs the slot ending in _data first and then the test once per row, with init and
    // cleanup around each row. Rows therefore do not inherit each other's members or requests.
    void operationsTellTheRoom_data();
    void operationsTellTheRoom();
    void refusedOperationsAskNothing_data();
    void refusedOperationsAskNothing();
    void failedOperationsTellNobody_data();
    void failedOperationsTellNobody();
    void thirdAssistantIsRefused();
    void rewardNamingAnotherMemberChangesOnlyTheButton();
    void trophiesPlayOneAfterAnother_data();
    void trophiesPlayOneAfterAnother();
    void trophiesComeOnlyFromTheStaff_data();
    void trophiesComeOnlyFromTheStaff();
    void tileButtonsRewardAndGrantAsTheRowDoes();

private:
    // The class is the teacher's unless `runner` names another member of the staff.
    DialogClassroom *openInClass(unsigned userId, unsigned runner = kTeacher);
    // Clicks the row's control for `operation`: remove, forbid, allow, promote, demote, reward.
    void operate(const QString &operation, unsigned userId);
    // The member commands (60, 61) the own user sent into the course room.
    QList<QJsonObject> memberCommands() const;

    // Must stay above m_driver: members are initialised in the order of their declaration, and the
    // driver is built with a reference to this world.
    ClassroomWorld m_world;
    ClassroomDriver m_driver{m_world};
    // How many messages the message server held when openInClass finished. memberCommands starts
    // reading at this index, so whatever was sent while the class opened is not taken for a result
    // of the operation.
    int m_receivedBefore = 0;
};

void tst_ClassroomMembers::initTestCase()
{
    QString error;
    // The world starts once for the whole run. If it fails here, Qt Test skips the test functions
    // instead of letting each one fail without a server.
    QVERIFY2(m_world.start(&error), qPrintable(error));
}

void tst_ClassroomMembers::init()
{
    QString error;
    // Every test starts from the seed's members: none removed, forbidden or rewarded.
    QVERIFY2(m_world.seed.load(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json", &error),
             qPrintable(error));
    m_world.seed.setServer("mcu_server", "127.0.0.1:7000");
    // Requests and scripted replies sit in the shared platform object. A 502 scripted by a failure
    // test must not answer the next test's request.
    m_world.platform.clearRequests();
    m_world.platform.clearScripts();
    g_pSettings->clear();
}

void tst_ClassroomMembers::cleanup()
{
    m_world.close();
    // This global outlives the window, so closing the world is followed by an explicit reset; the
    // next test must not begin with the user id of the class before it.
    g_nClassingUserId = -1;
}

// Returns null when no window could be opened, which callers check with QVERIFY. For the teacher
// the driver opens window and class in one step and `runner` is ignored; for the others the window
// is opened first, then the room is entered, then the runner's class starts.
DialogClassroom *tst_ClassroomMembers::openInClass(unsigned userId, unsigned runner)
{
    DialogClassroom *window = nullptr;
    if (userId == kTeacher) {
        window = m_driver.openTeacherInClass({{kStudent, 3}, {kAssistant, 3}});
    } else {
        window = m_driver.openAs(userId);
        if (window) {
            // The room is filled with the two members who are not the own user. The student's
            // window gets the teacher and the assistant, the assistant's window gets the teacher
            // and the student.
            const unsigned other = userId == kStudent ? kAssistant : kStudent;
            m_driver.enterRoom({{kTeacher, 3}, {other, 3}});
            m_driver.runClassOf(runner);
        }
    }
    if (!window)
        return nullptr;
    // From here the records are the baseline of the test. Without this, exact comparisons such as
    // one saveOrUpdate request or an empty list of sent messages would also count the traffic of
    // opening the class.
    m_world.platform.clearRequests();
    m_world.link()->clearCalls();
    m_receivedBefore = m_world.messages.received().size();
    return window;
}

// The member must have a row in the open window. An operation that matches none of the names falls
// through to PButtonRevokePromote, which promote and demote share: the word does not choose the
// direction, the member does. The tests use promote for the student and demote for the assistant.
void tst_ClassroomMembers::operate(const QString &operation, unsigned userId)
{
    WidgetUser *row = m_driver.row(userId);
    const char *button = operation == "remove"   ? "PButtonDelete"
                         : operation == "reward" ? "PButtonReward"
                         : operation == "forbid" || operation == "allow" ? "PButtonForbid"
                                                                         : "PButtonRevokePromote";
    // Forbid and allow are the two ways of the one checkable button.
    if (operation == "allow")
        row->setForbidChecked(true);
    // A click toggles a checkable button. Preset to checked, it goes back to unchecked, which is
    // allow; on a row fresh from the seed the same click checks it, which is forbid.
    row->findChild<QPushButton *>(button)->click();
}

// Looks at broadcasts to the course room with type 60 or 61 and passes over everything else, so an
// empty result means that no member command was sent, not that the room was silent. Messages over
// the media link are read through m_driver.sentMessages() instead.
QList<QJsonObject> tst_ClassroomMembers::memberCommands() const
{
    QList<QJsonObject> commands;
    // One snapshot serves the whole loop, so its size and its entries belong together even if
    // another message arrives meanwhile.
    const QList<FakeMessageServer::Received> received = m_world.messages.received();
    for (int i = m_receivedBefore; i < received.size(); ++i) {
        const QJsonObject message = object(received.at(i).text);
        const QString code = message.value("typeId").toString();
        if (received.at(i).roomId == kCourseRoom && received.at(i).receiver == "*" && (code == "60" || code == "61"))
            commands << message;
    }
    return commands;
}

void tst_ClassroomMembers::operationsTellTheRoom_data()
{
    // Each row expects its message on one of two channels. Remove, forbid and allow fill
    // `command`; promote, demote and reward leave it empty and fill `inRoom`. The test chooses
    // what to check by whether `command` is empty.
    QTest::addColumn<unsigned>("operator_");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<unsigned>("member");
    QTest::addColumn<QByteArray>("request");  // the parameters besides cjuId, flag and sign
    QTest::addColumn<QByteArray>("command");  // into the course room
    QTest::addColumn<QString>("inRoom");      // over the media link
    QTest::addColumn<QStringList>("closed");  // the member's streams this window ends
    // The removed member's cameras and microphone end here at once, whatever his own
    // window does with the command.
    QTest::newRow("teacher removes the student")
        << kTeacher << "remove" << kStudent << QByteArray(R"({"isBlack":"1"})")
        << QByteArray(R"({"typeId":"60","reviceUserId":"1002","content":"\"李同学\"已被请出教室","roomId":"2001",)"
                      R"("sendUserId":"1001","sendUsername":"王老师"})")
        << "" << QStringList{"close_media(1002,1)", "close_media(1002,8)", "close_media(1002,2)"};
    QTest::newRow("assistant removes the student")
        << kAssistant << "remove" << kStudent << QByteArray(R"({"isBlack":"1"})")
        << QByteArray(R"({"typeId":"60","reviceUserId":"1002","content":"\"李同学\"已被请出教室","roomId":"2001",)"
                      R"("sendUserId":"1003","sendUsername":"赵助教"})")
        << "" << QStringList{"close_media(1002,1)", "close_media(1002,8)", "close_media(1002,2)"};
    // The same state is written in two ways: the request says 1 where the room is told Y. The
    // allow rows below pair 0 with N.
    QTest::newRow("assistant forbids the student")
        << kAssistant << "forbid" << kStudent << QByteArray(R"({"isShutup":"1"})")
        << QByteArray(R"({"typeId":"61","reviceUserId":"1002","content":"Y","roomId":"2001","sendUserId":"1003",)"
                      R"("sendUsername":"赵助教"})")
        << "" << QStringList();
    QTest::newRow("teacher allows the student")
        << kTeacher << "allow" << kStudent << QByteArray(R"({"isShutup":"0"})")
        << QByteArray(R"({"typeId":"61","reviceUserId":"1002","content":"N","roomId":"2001","sendUserId":"1001",)"
                      R"("sendUsername":"王老师"})")
        << "" << QStringList();
    // Lifting works on the own row although imposing does not: the opposite click by the teacher
    // on himself is among the refused operations.
    QTest::newRow("teacher lifts his own ban")
        << kTeacher << "allow" << kTeacher << QByteArray(R"({"isShutup":"0"})")
        << QByteArray(R"({"typeId":"61","reviceUserId":"1001","content":"N","roomId":"2001","sendUserId":"1001",)"
                      R"("sendUsername":"王老师"})")
        << "" << QStringList();
    // The number in cjuType is also what the row must hold in m_Identity afterwards: 4 for the
    // promoted student, 1 for the demoted assistant.
    QTest::newRow("teacher makes the student an assistant")
        << kTeacher << "promote" << kStudent << QByteArray(R"({"cjuType":"4"})") << QByteArray()
        << R"(send_to_all({"acceptUserId":"1002","content":"Y","typeId":"53"}))" << QStringList();
    QTest::newRow("teacher makes the assistant a student")
        << kTeacher << "demote" << kAssistant << QByteArray(R"({"cjuType":"1"})") << QByteArray()
        << R"(send_to_all({"acceptUserId":"1003","content":"N","typeId":"53"}))" << QStringList();
    QTest::newRow("assistant rewards the student")
        << kAssistant << "reward" << kStudent << QByteArray(R"({"awardTotal":"1"})") << QByteArray()
        << R"(send_to_all({"acceptUserId":"1002","acceptUsername":"李同学","sendUserId":"1003","typeId":"204"}))"
        << QStringList();
}

void tst_ClassroomMembers::operationsTellTheRoom()
{
    QFETCH(unsigned, operator_);
    QFETCH(QString, operation);
    QFETCH(unsigned, member);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, command);
    QFETCH(QString, inRoom);
    QFETCH(QStringList, closed);
    DialogClassroom *window = openInClass(operator_);
    QVERIFY(window);
    WidgetUser *row = m_driver.row(member);
    // Read before the click so that the row need not be touched after a removal. The later checks
    // use `row` for promote, demote and reward alone.
    const int cjuId = row->m_cjuId;
    // Created once the class is open, so that the check for no notices concerns the operation and
    // not the opening.
    NoticeRecorder notices;

    operate(operation, member);

    // The request travels through the event loop, so this polls until it has arrived or the time
    // limit is reached. The reads below rely on at least one request being there.
    QTRY_COMPARE(m_world.requestsOf("saveOrUpdate").size(), 1);
    // Parameters are taken out of this copy one by one, and the remainder must equal the row's
    // `request` exactly, so an extra parameter fails the test. The sign is dropped unchecked, and
    // for a removal the time is checked for its format but not its value, since it differs from
    // run to run.
    QJsonObject params = m_world.requestsOf("saveOrUpdate").first().params;
    QCOMPARE(params.take("cjuId").toString(), QString::number(cjuId));
    QCOMPARE(params.take("flag").toString(), QString("2"));
    params.remove("sign");
    if (operation == "remove")
        QVERIFY(QDateTime::fromString(params.take("blackTime").toString(), "yyyy-MM-dd hh:mm:ss").isValid());
    QCOMPARE(json(params), json(object(request)));
    if (!command.isEmpty()) {
        QTRY_COMPARE(memberCommands().size(), 1);
        QCOMPARE(json(memberCommands().first()), json(object(command)));
    } else {
        // An operation told over the media link must not be announced in the course room as well,
        // hence the check for no member commands after the message has come.
        QTRY_COMPARE(m_driver.sentMessages(), QStringList{inRoom});
        QCOMPARE(memberCommands(), QList<QJsonObject>());
    }
    QCOMPARE(notices.texts(), QStringList());
    // List comparison is sensitive to order: the removed student's streams have to end as 1, 8, 2.
    // For the other operations the list is empty, so no stream may be closed.
    QCOMPARE(m_world.link()->callsStartingWith("close_media"), closed);
    if (operation == "promote" || operation == "demote")
        QCOMPARE(row->m_Identity, operation == "promote" ? 4 : 1);
    // One reward has to show in several places: the row's total, the window's count for the
    // student, the tip and the trophy. The button must be enabled again too, because it is
    // disabled while the request is under way.
    if (operation == "reward") {
        QCOMPARE(row->m_AwardTotal, 1);
        QVERIFY(row->findChild<QPushButton *>("PButtonReward")->isEnabled());
        QCOMPARE(window->findChild<QLabel *>("LabelTrophyTip")->text(), QString("祝贺李同学获得奖励"));
        QVERIFY(window->findChild<DialogTrophy *>()->isVisible());
        QCOMPARE(window->getStudentAwardTimes(int(kStudent)), 1);
    }
}

void tst_ClassroomMembers::refusedOperationsAskNothing_data()
{
    QTest::addColumn<unsigned>("operator_");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<unsigned>("member");
    QTest::newRow("assistant removes the teacher") << kAssistant << "remove" << kTeacher;
    QTest::newRow("assistant forbids himself") << kAssistant << "forbid" << kAssistant;
    // Differs from the allowed row "teacher lifts his own ban" just in the direction of the click,
    // so the rule has to look at the new state and not only at who is clicked.
    QTest::newRow("teacher bans himself") << kTeacher << "forbid" << kTeacher;
    QTest::newRow("assistant promotes the student") << kAssistant << "promote" << kStudent;
    QTest::newRow("student rewards the assistant") << kStudent << "reward" << kAssistant;
    QTest::newRow("teacher rewards himself") << kTeacher << "reward" << kTeacher;
}

// The rules' verdict reaches the window: nothing is asked, shown or told.
void tst_ClassroomMembers::refusedOperationsAskNothing()
{
    QFETCH(unsigned, operator_);
    QFETCH(QString, operation);
    QFETCH(unsigned, member);
    QVERIFY(openInClass(operator_));
    NoticeRecorder notices;
    operate(operation, member);
    // Nothing can be polled for when nothing should happen: a QTRY check for zero requests would
    // pass at once. The fixed wait gives a wrongly sent request time to arrive.
    QTest::qWait(200);
    QCOMPARE(m_world.requestsOf("saveOrUpdate").size(), 0);
    QCOMPARE(notices.texts(), QStringList());
    QCOMPARE(m_driver.sentMessages(), QStringList());
    // A refused reward ends without an answer from the platform, so nothing later would enable a
    // button that had been disabled too early.
    QVERIFY(m_driver.row(member)->findChild<QPushButton *>("PButtonReward")->isEnabled());
}

void tst_ClassroomMembers::failedOperationsTellNobody_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("isRefused");  // the platform answers with a reason instead of not at all
    // When true, `notice` has two parts to play: it is the reason the platform is scripted to give
    // and the text the window must show. When false, the reply is a bare status 502 and `notice`
    // is the window's own wording for that operation.
    QTest::addColumn<QString>("notice");
    QTest::newRow("remove, no answer") << "remove" << false << "将用户移出教室失败！";
    QTest::newRow("forbid, no answer") << "forbid" << false << "对用户进行禁言相关操作失败！";
    QTest::newRow("promote, no answer") << "promote" << false << "操作用户助教信息失败！";
    QTest::newRow("reward, no answer") << "reward" << false << "发奖杯失败！";
    QTest::newRow("reward, refused") << "reward" << true << "该用户已退出课程";
}

// A failure is shown as it came; the rows and the room learn nothing, and the reward
// button can be used again.
void tst_ClassroomMembers::failedOperationsTellNobody()
{
    QFETCH(QString, operation);
    QFETCH(bool, isRefused);
    QFETCH(QString, notice);
    QVERIFY(openInClass(kTeacher));
    m_world.platform.script("rms", "courseJoinUser", "saveOrUpdate",
                            isRefused ? FakeReply::json(FakePlatform::errorReply(notice)) : FakeReply::status(502));
    NoticeRecorder notices;
    operate(operation, kStudent);
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    // The notice proves that the failure was handled; the extra wait lets a message or command
    // sent in spite of it turn up before the checks below.
    QTest::qWait(200);
    WidgetUser *row = m_driver.row(kStudent);
    // These checks run for each operation alike: identity 1 and a total of 0 are the student's
    // values from the seed, which a failed promotion or reward must leave alone.
    QCOMPARE(row->m_Identity, 1);
    QCOMPARE(row->m_AwardTotal, 0);
    QVERIFY(row->findChild<QPushButton *>("PButtonReward")->isEnabled());
    QCOMPARE(m_driver.sentMessages(), QStringList());
    QCOMPARE(memberCommands(), QList<QJsonObject>());
    QVERIFY(!m_world.window()->findChild<DialogTrophy *>()->isVisible());
}

// A room has two assistants at most: the third is refused before anything is asked.
void tst_ClassroomMembers::thirdAssistantIsRefused()
{
    QVERIFY(openInClass(kTeacher));
    // kAssistant already holds one of the two places, so this promotion fills the second. The test
    // has to wait for identity 4, because the count is full only once the answer has been applied.
    operate("promote", kStudent);
    QTRY_COMPARE(m_driver.row(kStudent)->m_Identity, 4);
    WidgetUser *third = m_driver.row(kTeacher);  // any row: the count decides
    // Drops the request and the message of the successful promotion, so that the zeros expected
    // below concern the third attempt alone.
    m_world.platform.clearRequests();
    m_world.link()->clearCalls();
    NoticeRecorder notices;
    // The signal is emitted directly, without a click, so the test does not depend on how the
    // teacher's own row presents its button. The notice is compared right after it without
    // waiting: the refusal must come before the emit returns.
    emit third->signal_RevokePromote(third->m_cjuId, true);
    QCOMPARE(notices.texts(), QStringList{"房间内助教位置已满！"});
    QTest::qWait(200);
    QCOMPARE(m_world.requestsOf("saveOrUpdate").size(), 0);
    QCOMPARE(m_driver.sentMessages(), QStringList());
}

// An answer about somebody else leaves the rewarded row as it was, but usable again.
void tst_ClassroomMembers::rewardNamingAnotherMemberChangesOnlyTheButton()
{
    DialogClassroom *window = openInClass(kTeacher);
    QVERIFY(window);
    // The answer names 1003 with a total of 9 although the student, 1002, was rewarded. Neither
    // row may take over the 9, and neither the room nor the trophy may react.
    m_world.platform.script("rms", "courseJoinUser", "saveOrUpdate",
                            FakeReply::json(FakePlatform::okReply(QJsonObject{{"uiId", 1003}, {"awardTotal", 9}})));
    WidgetUser *row = m_driver.row(kStudent);
    operate("reward", kStudent);
    // The answer cannot be handled before the event loop runs again, so the button must still be
    // disabled here. The next line waits for the answer to release it.
    QVERIFY(!row->findChild<QPushButton *>("PButtonReward")->isEnabled());
    QTRY_VERIFY(row->findChild<QPushButton *>("PButtonReward")->isEnabled());
    QCOMPARE(row->m_AwardTotal, 0);
    QCOMPARE(m_driver.row(kAssistant)->m_AwardTotal, 0);
    QCOMPARE(m_driver.sentMessages(), QStringList());
    QVERIFY(!window->findChild<DialogTrophy *>()->isVisible());
    QCOMPARE(window->getStudentAwardTimes(int(kStudent)), 0);
}

void tst_ClassroomMembers::trophiesPlayOneAfterAnother_data()
{
    QTest::addColumn<bool>("isClassStopping");
    // An empty string means that nothing plays any more. With the class running, the first end
    // brings up the assistant's trophy, the second the student's, and the third leaves the window
    // idle; after a stop, the first end already does.
    QTest::addColumn<QStringList>("tips");  // after each end of an animation
    QTest::newRow("class runs on") << false << QStringList{"祝贺赵助教获得奖励", "祝贺李同学获得奖励", ""};
    QTest::newRow("class stops meanwhile") << true << QStringList{"", ""};
}

// The own trophy plays at once; two announced meanwhile wait for the end of the running
// animation, and are dropped when the class stopped meanwhile.
void tst_ClassroomMembers::trophiesPlayOneAfterAnother()
{
    QFETCH(bool, isClassStopping);
    QFETCH(QStringList, tips);
    DialogClassroom *window = openInClass(kTeacher);
    QVERIFY(window);
    auto *tip = window->findChild<QLabel *>("LabelTrophyTip");
    auto *trophy = window->findChild<DialogTrophy *>();
    operate("reward", kStudent);
    QTRY_VERIFY(trophy->isVisible());
    QCOMPARE(tip->text(), QString("祝贺李同学获得奖励"));
    // Both arrive while the own trophy is showing. They name the assistant first and the student
    // second, so the tips also prove that the queue keeps the order of arrival.
    for (const auto &reward : {std::make_pair("1003", "赵助教"), std::make_pair("1002", "李同学")})
        m_driver.receive(kAssistant, json({{"typeId", "204"}, {"sendUserId", "1003"}, {"acceptUserId", reward.first},
                                           {"acceptUsername", reward.second}}));
    QCOMPARE(tip->text(), QString("祝贺李同学获得奖励"));
    if (isClassStopping) {
        m_world.link()->fire([](vz8mcu2ui &ui) { ui.ss_stop_class(kTeacher); });
        // Lets the stop take effect before the running trophy is ended; otherwise the loop below
        // could still find the waiting trophies in place.
        ClassroomDriver::settle();
    }
    for (const QString &expected : tips) {
        // Closing the dialog stands for the end of the animation. The checks follow without a
        // wait, so the next trophy has to start, or the tip has to hide, before reject() returns.
        trophy->reject();
        QCOMPARE(trophy->isVisible(), !expected.isEmpty());
        QCOMPARE(tip->isVisible(), !expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(tip->text(), expected);
    }
}

void tst_ClassroomMembers::trophiesComeOnlyFromTheStaff_data()
{
    QTest::addColumn<unsigned>("own");
    QTest::addColumn<unsigned>("runner");
    QTest::addColumn<unsigned>("sender");
    QTest::addColumn<unsigned>("rewarded");
    QTest::addColumn<bool>("isCounted");
    QTest::newRow("the runner") << kStudent << kTeacher << kTeacher << kStudent << true;
    QTest::newRow("an assistant") << kTeacher << kTeacher << kAssistant << kStudent << true;
    // The sender's role decides, not who runs the class: the teacher is heard although the
    // assistant is the runner here.
    QTest::newRow("the teacher, the assistant runs") << kStudent << kAssistant << kTeacher << kStudent << true;
    // The one sender without the right to reward: the window must neither count the trophy nor
    // show the tip.
    QTest::newRow("a student") << kTeacher << kTeacher << kStudent << kAssistant << false;
}

// A trophy counts into the runner's class report, so only those who may give one are
// heard; the name it carries shows as typed.
void tst_ClassroomMembers::trophiesComeOnlyFromTheStaff()
{
    QFETCH(unsigned, own);
    QFETCH(unsigned, runner);
    QFETCH(unsigned, sender);
    QFETCH(unsigned, rewarded);
    QFETCH(bool, isCounted);
    DialogClassroom *window = openInClass(own, runner);
    QVERIFY(window);
    const QString name = "<b>李</b><img src=\"x.png\">";
    m_driver.receive(sender, json({{"typeId", "204"}, {"sendUserId", QString::number(sender)},
                                   {"acceptUserId", QString::number(rewarded)}, {"acceptUsername", name}}));
    QCOMPARE(window->getStudentAwardTimes(int(rewarded)), isCounted ? 1 : 0);
    QCOMPARE(m_driver.row(rewarded)->m_AwardTotal, isCounted ? 1 : 0);
    auto *tip = window->findChild<QLabel *>("LabelTrophyTip");
    QCOMPARE(tip->isVisible(), isCounted);
    if (isCounted) {
        QCOMPARE(tip->text(), QString("祝贺%1获得奖励").arg(name));
        // QLabel returns the string it was given even when it renders it as rich text, so the text
        // check alone says little about the display. The width shows that the label has room for
        // all the characters as typed, tags included.
        QVERIFY(tip->width() >= tip->fontMetrics().horizontalAdvance(tip->text()));
    }
}

// The trophy and authorise buttons of a member's strip tile reward the member and hand it
// the operating right, as the row's buttons do.
void tst_ClassroomMembers::tileButtonsRewardAndGrantAsTheRowDoes()
{
    DialogClassroom *window = openInClass(kTeacher);
    QVERIFY(window);
    m_driver.announce(kStudent, 1);
    WidgetMedia *tile = m_driver.stripTile(kStudent);
    QVERIFY(tile);
    // Announcing the student's stream and finding the tile come first. Clearing afterwards keeps
    // any calls they caused out of the exact comparison of sent messages below.
    m_world.link()->clearCalls();

    tile->findChild<QPushButton *>("PButtonTrophy")->click();
    QTRY_COMPARE(m_world.requestsOf("saveOrUpdate").size(), 1);
    QCOMPARE(m_world.requestsOf("saveOrUpdate").first().params.value("awardTotal").toString(), QString("1"));
    QTRY_COMPARE(m_driver.sentMessages(),
                 QStringList{R"(send_to_all({"acceptUserId":"1002","acceptUsername":"李同学","sendUserId":"1001","typeId":"204"}))"});
    QCOMPARE(m_driver.row(kStudent)->m_AwardTotal, 1);

    // The teacher holds the right: the grant takes it from him first.
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.ss_start_tag(kTeacher); });
    ClassroomDriver::settle();
    // Clears the reward's message and anything the start of the right caused, leaving just the
    // calls of the grant.
    m_world.link()->clearCalls();
    tile->findChild<QPushButton *>("PButtonAuthorize")->click();
    // Compared straight after the click, so taking the right back and granting it must not depend
    // on an answer from the platform. The grant itself goes to the student alone, not to the whole
    // room.
    QCOMPARE(m_world.link()->callsStartingWith("stop_tag"), QStringList{"stop_tag(1001)"});
    QCOMPARE(m_driver.sentMessages(), QStringList{R"(send_to_user(1002,{"sendUserId":"1001","typeId":"107"}))"});
}

// The Q_OBJECT class is defined in this source file and not in a header, so the code moc generates
// for it has to be included below, after the definition.
KUVO_TEST_MAIN(tst_ClassroomMembers)
#include "tst_ClassroomMembers.moc"
