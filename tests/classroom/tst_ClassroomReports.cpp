/*
 * Runs a teacher's classroom window against a fake platform and a fake media link and compares
 * what it reports about a class with exact expected values. A class is played as short text steps
 * that step() turns into clicks, clock jumps and media server answers, so the periods come out as
 * whole seconds without real waiting. The window has to be opened through openTeacher() before the
 * first step. Lists read from reports() are treated as growing from row to row, so tests note
 * their size first and look only at what was added, while the platform's request list is emptied
 * before each row.
 */
#include "ClassroomDriver.h"
#include "ClassroomWorld.h"
#include "NoticeRecorder.h"

#include "classroom/DialogClassroom.h"
#include "classroom_tools/DialogTeacherAnswer.h"
#include "classroom_tools/WidgetUser.h"
#include "core/Clock.h"
#include "core/LoginState.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace {

constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
constexpr unsigned kStudent = ClassroomDriver::kStudent;
constexpr unsigned kAssistant = ClassroomDriver::kAssistant;

// The clock is set to this instant before each row, so the class start, the planned lesson times
// and the expected statisDate of 2026-12-18 hang together. The offsets used below run from -7200
// to 7200 s, 17:00 to 21:00, and so stay on that one date.
const QDateTime kOpened(QDate(2026, 12, 18), QTime(19, 0, 0));

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Negative offsets lie before the class start: -600 gives "2026-12-18 18:50:00" and 3600 gives
// "2026-12-18 20:00:00".
QString lessonTime(qint64 secondsFromOpening)
{
    return kOpened.addSecs(secondsFromOpening).toString("yyyy-MM-dd hh:mm:ss");
}

} // namespace

// QTest::addColumn and QFETCH pass column values through QVariant, which needs the type
// registered. The macro has to stand outside any namespace and ahead of the first use of FakeReply
// as a column.
Q_DECLARE_METATYPE(FakeReply)

// What the runner's window tells the platform about a class: one billing per period
// (scene changes, forced logout, stop) and, once an ordinary class has stopped, the
// teacher's statistics, the lesson record and the students' records.
class tst_ClassroomReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void billsOnePeriodAtATime_data();
    void billsOnePeriodAtATime();
    void teacherReportFollowsLessonPlan_data();
    void teacherReportFollowsLessonPlan();
    void studentRecordsParseBackAsSigned();
    void failedReportsAreShown_data();
    void failedReportsAreShown();
    void missingTeacherRowSkipsOnlyTheTeachersReport();

private:
    DialogClassroom *openTeacher(bool isTemporary, const ClassroomJoinInfo &info);
    void step(const QString &step);
    // The own stop, with the media server's answer to it.
    void stopOwnClass(int ackCode);
    QStringList billed() const;
    // The methods of the class reports sent so far.
    QStringList reportsSent() const;
    // The students' records of the one students' report sent, by user id.
    QMap<QString, QJsonObject> studentRecords() const;

    // Members are built in the order of declaration, and the driver takes the world in its
    // constructor, so the world has to stay above it.
    ClassroomWorld m_world;
    ClassroomDriver m_driver{m_world};
    ManualClock m_clock{kOpened};
};

// Runs once for the whole class. If the world fails to start, QVERIFY2 leaves before the clock is
// installed and Qt Test runs none of the tests. The installed clock is a member, so it lives as
// long as the tests use it.
void tst_ClassroomReports::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
    Clock::install(&m_clock);
}

// Runs before each data row. Emptying the requests lets requestsOf() and reportsSent() see the
// current row alone, and setting the clock back undoes the waits of the row before.
void tst_ClassroomReports::init()
{
    m_world.platform.clearRequests();
    m_clock.set(kOpened);
}

// Runs after each row, a failed one included. The user id is a global that outlives the window, so
// it is put back by hand lest the next window open with a class seemingly running.
void tst_ClassroomReports::cleanup()
{
    m_world.close();
    g_nClassingUserId = -1;
}

// The teacher's window with the student and the assistant in the room, the class not
// started; a temporary classroom starts its class at once.
DialogClassroom *tst_ClassroomReports::openTeacher(bool isTemporary, const ClassroomJoinInfo &info)
{
    // Works on a copy, so the caller's info stays as it was; whatever Temporary it held gives way
    // to the argument.
    ClassroomJoinInfo opened = info;
    opened.Temporary = isTemporary;
    DialogClassroom *window = m_driver.openAs(kTeacher, opened);
    if (!window)
        return nullptr;
    m_driver.enterRoom({{kStudent, 3}, {kAssistant, 3}});
    if (isTemporary) {
        // The class state answer is what makes the window ask for start_class(1), and that request
        // has to be seen before it is acknowledged. qWaitFor is used because the QTRY macros
        // return without a value, which a function returning a pointer can't do. On a timeout the
        // caller gets nullptr and fails in its own QVERIFY.
        m_world.link()->fire([](vz8mcu2ui &ui) { ui.get_class_state_ack(0, 1); });
        if (!QTest::qWaitFor([this] { return m_world.link()->calls().contains("start_class(1)"); }))
            return nullptr;
        m_world.link()->fire([](vz8mcu2ui &ui) { ui.start_class_ack(0); });
        ClassroomDriver::settle();
    }
    return window;
}

// One step of a class: "start", "wait <s>", "scene <button>", "leave <user>", "stop",
// "logout". Every billing is waited for until the window has its reply.
void tst_ClassroomReports::step(const QString &step)
{
    // Everything after the first space: "scene RButtonTeaching" gives the button's object name,
    // "leave 1003" the user id. For a step of one word it is empty and goes unused.
    const QString argument = step.section(' ', 1);
    // Read before the step acts, because the new billing may arrive while the click or the answer
    // is still being handled.
    const int billingsBefore = m_world.reports()->billings().size();
    DialogClassroom *window = m_world.window();
    if (step == "start") {
        m_driver.startOwnClass();
        return;
    }
    // The clock jumps in one go and the window's tick is then called by hand, so "wait 600" costs
    // no real time. A wait is not expected to bill, hence the return ahead of the check at the
    // end.
    if (step.startsWith("wait")) {
        m_clock.advanceSeconds(argument.toInt());
        window->slot_tDuration_timeout();
        return;
    }
    // A member leaving bills nothing by itself; it shows later as a lower peak. The user id is
    // captured by value.
    if (step.startsWith("leave")) {
        const unsigned user = argument.toUInt();
        m_world.link()->fire([user](vz8mcu2ui &ui) { ui.user_leave_room(user); });
        ClassroomDriver::settle();
        return;
    }
    if (step.startsWith("scene")) {
        QTest::mouseClick(window->findChild<QRadioButton *>(argument), Qt::LeftButton);
        // The click only asks for the scene; the media server's acceptance is played here, and the
        // wait for the billing follows below.
        m_world.link()->fire([](vz8mcu2ui &ui) { ui.set_scene_ack(0); });
    } else if (step == "stop" || step == "refused stop") {
        // An accepted and a refused stop differ only in the answer code, 0 or 1. Both fall through
        // to the check for one more billing, since the period is billed even when the media server
        // refuses.
        stopOwnClass(step == "stop" ? 0 : 1);
    } else if (step == "logout") {
        // Its reply runs the close sequence, whose stop may bill again at once.
        window->slot_SelfLogin();
        // Compares with "greater than" because the second billing of the close sequence may
        // already be there when this is polled. For the same reason the exact count below is
        // skipped.
        QTRY_VERIFY(m_world.reports()->billings().size() > billingsBefore);
        return;
    }
    // A failing check in here leaves step() only, not the test that called it: the remaining steps
    // still run, though the test is already marked as failed.
    QTRY_COMPARE(m_world.reports()->billings().size(), billingsBefore + 1);
    // The reply restarts the peak from the members online now.
    int online = 0;
    for (unsigned user : {kTeacher, kStudent, kAssistant})
        online += m_driver.row(user)->m_IsOnline ? 1 : 0;
    // Waiting for the restarted peak shows that the reply has been handled, not just that the
    // request went out. With 1003 gone the peak falls from 3 to 2 here, and the next billing then
    // reports 2 online; going on too early could still bill the old 3.
    QTRY_COMPARE(window->peakOnline(), online);
}

void tst_ClassroomReports::stopOwnClass(int ackCode)
{
    // Set up before the click, because the question is modal and click() does not return until
    // something answers it.
    ModalCloser::clickButton("PButtonOk");  // "您确定要停课吗？"
    // Forgets earlier calls. After a refused stop the list already holds stop_class(1001), and the
    // next stop would pass on that old entry without the window having asked again.
    m_world.link()->clearCalls();
    m_driver.button("PButtonStartClass")->click();
    QTRY_VERIFY(m_world.link()->calls().contains(QString("stop_class(%1)").arg(kTeacher)));
    NoticeRecorder notices;  // "停课失败！" of a refused stop
    m_world.link()->fire([ackCode](vz8mcu2ui &ui) { ui.stop_class_ack(ackCode); });
    ClassroomDriver::settle();
    // After a refusal the class goes on, so the button has to return to its checked state; a
    // following "stop" step clicks it from there.
    if (ackCode != 0)
        QTRY_VERIFY(m_driver.button("PButtonStartClass")->isChecked());
}

// Puts each billing into one line of text for easy comparison. QJsonValue::toString() yields empty
// text for a number, so a field sent as a number instead of text shows up as a mismatch, for
// example " s" in place of "30 s".
QStringList tst_ClassroomReports::billed() const
{
    QStringList periods;
    for (const QJsonObject &billing : m_world.reports()->billings()) {
        periods << QString("%1 s, type %2, %3 online")
                       .arg(billing.value("seconds").toString(), billing.value("type").toString(),
                            billing.value("personNum").toString());
    }
    return periods;
}

// Takes every request of the two statistics services but just saveOrUpdate of coursePeroid.
// Repeats are kept, so two classes in one row give each method twice.
QStringList tst_ClassroomReports::reportsSent() const
{
    QStringList sent;
    for (const FakeRequest &request : m_world.platform.requests()) {
        if (request.service == "networkTeaching" || request.service == "networkStudy"
            || (request.service == "coursePeroid" && request.method == "saveOrUpdate"))
            sent << request.service + "/" + request.method;
    }
    // Sent one after the other, they may arrive in any order.
    sent.sort();
    return sent;
}

// Gives an empty map unless exactly one students' report was sent, so a missing or doubled report
// fails at the caller's comparison of keys. QMap keeps the ids sorted, which lets keys() be
// compared with a fixed list.
QMap<QString, QJsonObject> tst_ClassroomReports::studentRecords() const
{
    QMap<QString, QJsonObject> byUser;
    const QList<FakeRequest> reports = m_world.requestsOf("saveByStopClass");
    if (reports.size() != 1)
        return byUser;
    // The list travels as JSON text inside a parameter, so it needs a parse of its own. Text that
    // does not parse gives an empty array and with it an empty map.
    const QString listText = reports.first().params.value("networkStudyStatisList").toString();
    for (const QJsonValue &record : QJsonDocument::fromJson(listText.toUtf8()).array())
        byUser.insert(record.toObject().value("uiId").toString(), record.toObject());
    return byUser;
}

void tst_ClassroomReports::billsOnePeriodAtATime_data()
{
    QTest::addColumn<bool>("isTemporary");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("billed");
    QTest::addColumn<QStringList>("reported");
    // What one stop of an ordinary class is expected to send in these rows. The lesson record is
    // missing on purpose: it goes out for ciFrom 2, which other tests set.
    const QStringList reports{"networkTeaching/saveOrUpdate", "networkStudy/saveByStopClass"};
    // The period before a change runs in the scene before it; high definition bills as 2.
    QTest::newRow("changes at 30 and 90 s, stop at 120 s")
        << false
        << QStringList{"start", "wait 30", "scene RButtonHighQuality", "wait 60", "scene RButtonTeaching", "wait 30",
                       "stop"}
        << QStringList{"30 s, type 1, 3 online", "60 s, type 2, 3 online", "30 s, type 2, 3 online"} << reports;
    // Each billing reports the peak since the previous billing's reply.
    QTest::newRow("a member leaves")
        << false << QStringList{"start", "wait 10", "leave 1003", "wait 20", "scene RButtonTeaching", "wait 5", "stop"}
        << QStringList{"30 s, type 1, 3 online", "5 s, type 2, 2 online"} << reports;
    // The 300 s between the two classes belong to neither, so the second billing says 20 s and not
    // 320. Each class sends its own reports, which is why the list is expected twice.
    QTest::newRow("second class bills from 0")
        << false << QStringList{"start", "wait 40", "stop", "wait 300", "start", "wait 20", "stop"}
        << QStringList{"40 s, type 1, 3 online", "20 s, type 1, 3 online"} << (reports + reports);
    // The platform took the stop, the media server refused it: the class runs on and the
    // next stop bills only the seconds after the first.
    QTest::newRow("refused stop, then stop")
        << false << QStringList{"start", "wait 40", "refused stop", "wait 20", "stop"}
        << QStringList{"40 s, type 1, 3 online", "20 s, type 1, 3 online"} << reports;
    // There is no "start" step because openTeacher() has already started the temporary class. Its
    // time is billed like any other, but no statistics are expected after the stop.
    QTest::newRow("temporary stop") << true << QStringList{"wait 45", "stop"}
                                    << QStringList{"45 s, type 1, 3 online"} << QStringList{};
    // The logout bills what ran so far; the stop of the close sequence only what follows.
    QTest::newRow("forced logout") << false << QStringList{"start", "wait 50", "logout"}
                                   << QStringList{"50 s, type 1, 3 online", "0 s, type 1, 3 online"} << reports;
}

void tst_ClassroomReports::billsOnePeriodAtATime()
{
    QFETCH(bool, isTemporary);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, billed);
    QFETCH(QStringList, reported);
    const int billingsBefore = m_world.reports()->billings().size();
    QVERIFY(openTeacher(isTemporary, m_world.courseJoinInfo()));
    for (const QString &each : steps)
        step(each);
    if (steps.last() == "logout") {
        // The close sequence stops the class without a question.
        QTRY_VERIFY(m_world.link()->calls().contains(QString("stop_class(%1)").arg(kTeacher)));
        m_world.link()->fire([](vz8mcu2ui &ui) { ui.stop_class_ack(0); });
        ClassroomDriver::settle();
        // The logout step may return after the first of the two billings, so the second is awaited
        // here, once the stop has been acknowledged.
        QTRY_COMPARE(m_world.reports()->billings().size(), billingsBefore + billed.size());
    }
    // The fetched column hides the method of the same name, hence this->. mid() cuts off the
    // billings of earlier rows: after the three of the first row, the second row compares from
    // index 3 on.
    QCOMPARE(this->billed().mid(billingsBefore), billed);
    // These requests were emptied in init(), so no offset is needed. Each billing has to carry a
    // valid signature, the course id and the device id, whatever step caused it.
    for (const FakeRequest &billing : m_world.requestsOf("chargingVideo")) {
        QVERIFY(billing.isSignValid);
        QCOMPARE(billing.params.value("ciId").toString(), QString("2001"));
        QCOMPARE(billing.params.value("slNo").toString(), g_strDeviceId);
    }
    // reportsSent() returns its list sorted, so the expected one has to be sorted too:
    // "networkStudy" comes before "networkTeaching", the other way round than written in the data.
    QStringList sorted = reported;
    sorted.sort();
    QTRY_COMPARE(reportsSent(), sorted);
}

void tst_ClassroomReports::teacherReportFollowsLessonPlan_data()
{
    QTest::addColumn<int>("ciFrom");
    QTest::addColumn<int>("begin");  // seconds from the class start; the stop comes at 600
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("userCheckin");  // empty: neither key
    QTest::addColumn<QString>("isLate");
    QTest::addColumn<QString>("lateComers");
    QTest::addColumn<QString>("earlyLeavers");
    // The class starts at 19:00:00 and stops at 19:10:00 in each row. This plan runs from 20:00 to
    // 21:00, so the class is over before its lesson begins and nobody counts as late or as leaving
    // early.
    QTest::newRow("before the begin, a course of this client") << 2 << 3600 << 7200 << "1" << "0" << "0" << "0";
    // The begin equals the moment of the stop, 19:10:00. Here and in the row for the end, the
    // report is expected without userCheckin and isLate.
    QTest::newRow("at the begin") << 1 << 600 << 3600 << "" << "" << "0" << "0";
    // The plan runs from 18:50 to 20:00: the class starts 600 s after the begin and stops 3000 s
    // before the end. The student and the assistant are therefore counted both as late and as
    // leaving early.
    QTest::newRow("inside the lesson") << 2 << -600 << 3600 << "2" << "1" << "2" << "2";
    // Every member present is closed at the stop, the assistant too: nobody left early.
    QTest::newRow("at the end") << 1 << -600 << 600 << "" << "" << "2" << "0";
    // The plan, 17:00 to 18:00, has passed before the class starts, and still neither member is
    // counted as late.
    QTest::newRow("after the end") << 0 << -7200 << -3600 << "3" << "1" << "0" << "0";
}

void tst_ClassroomReports::teacherReportFollowsLessonPlan()
{
    QFETCH(int, ciFrom);
    QFETCH(int, begin);
    QFETCH(int, end);
    QFETCH(QString, userCheckin);
    QFETCH(QString, isLate);
    QFETCH(QString, lateComers);
    QFETCH(QString, earlyLeavers);
    ClassroomJoinInfo info = m_world.courseJoinInfo();
    info.ciFrom = ciFrom;
    info.cpiBeginTime = lessonTime(begin);
    info.cpiEndTime = lessonTime(end);
    QVERIFY(openTeacher(false, info));
    const int reportsBefore = m_world.reports()->teachingReports().size();
    const int lessonsBefore = m_world.reports()->lessonRecords().size();
    step("start");
    // The student sends this message twice and the assistant once. The report tells messages from
    // members: handsupTimes is 3, handsupTotal 2.
    for (unsigned user : {kStudent, kStudent, kAssistant})
        m_driver.receive(user, json({{"typeId", "30"}, {"sendUserId", QString::number(user)}}));
    m_driver.receive(kTeacher, json({{"typeId", "204"}, {"acceptUserId", "1002"}, {"acceptUsername", "李同学"}}));
    step("wait 600");
    step("stop");

    QTRY_COMPARE(m_world.reports()->teachingReports().size(), reportsBefore + 1);
    const QJsonObject report = m_world.reports()->teachingReports().last();
    QCOMPARE(report.value("userCheckin").toString(), userCheckin);
    QCOMPARE(report.value("isLate").toString(), isLate);
    // A missing key also reads as empty text, so the comparison above can't tell it from an empty
    // value; contains() shows that isLate is really left out.
    QCOMPARE(report.contains("isLate"), !isLate.isEmpty());
    QCOMPARE(report.value("stuLateNumber").toString(), lateComers);
    QCOMPARE(report.value("stuAheadNumber").toString(), earlyLeavers);
    // Values are compared as JSON values, so the number 600 would not match the text "600". Only
    // the keys listed here are checked; others in the report do not fail the test. stuCheckin is 2
    // because the teacher is not counted.
    const QJsonObject expected{{"niId", "1"}, {"uiId", "1001"}, {"nssUsername", "王老师"}, {"ciId", "2001"},
                               {"cpiId", "3001"}, {"cpiName", info.cpiName}, {"realTime", "600"},
                               {"stuCheckin", "2"}, {"handsupTimes", "3"}, {"handsupTotal", "2"},
                               {"awardTimes", "1"}, {"awardTotal", "1"}, {"wordUseTimes", "0"},
                               {"answerTimes", "0"}, {"answerRightPersents", "0"}, {"statisDate", "2026-12-18"},
                               {"flag", "1"}, {"blackbroadTime", "0"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(report.value(it.key()) == it.value(), qPrintable(it.key()));
    QTRY_COMPARE(m_world.requestsOf("saveByStopClass").size(), 1);
    // The record has to be awaited before mid() takes its copy of the list below, or a late one
    // would be missed. For other values of ciFrom there is nothing to wait for.
    if (ciFrom == 2)
        QTRY_COMPARE(m_world.reports()->lessonRecords().size(), lessonsBefore + 1);
    const QList<QJsonObject> lessons = m_world.reports()->lessonRecords().mid(lessonsBefore);
    QCOMPARE(lessons.size(), ciFrom == 2 ? 1 : 0);
    if (ciFrom == 2) {
        QCOMPARE(lessons.first().value("cpiLong").toString(), QString("600"));
        QCOMPARE(lessons.first().value("flag").toString(), QString("2"));
    }
}

// A name with a quote and a bracket travels inside the list's text; the platform parses
// back the very text that was signed.
void tst_ClassroomReports::studentRecordsParseBackAsSigned()
{
    ClassroomJoinInfo info = m_world.courseJoinInfo();
    info.cpiBeginTime = lessonTime(-600);
    info.cpiEndTime = lessonTime(3600);
    QVERIFY(openTeacher(false, info));
    DialogTeacherAnswer answers;
    // Points the global at the local object and restores it on leaving, even when a check returns
    // early. Declared after answers, it is destroyed first, so the global does not outlive the
    // object it points to.
    QScopedValueRollback<DialogTeacherAnswer *> answersOfClass(g_pTeacherAnswer, &answers);
    step("start");
    // Only the row gets the awkward name; the answer and the award below keep the plain one. The
    // record has to show the row's name and still count both, so they can't be matched by name.
    m_driver.row(kStudent)->setName(QStringLiteral("李\"同]学"));
    answers.addStudentAnswer(int(kStudent), QStringLiteral("李同学"), QStringLiteral("A"));
    m_driver.receive(kStudent, json({{"typeId", "30"}, {"sendUserId", "1002"}}));
    m_driver.receive(kTeacher, json({{"typeId", "204"}, {"acceptUserId", "1002"}, {"acceptUsername", "李同学"}}));
    step("wait 300");
    step("leave 1003");
    step("wait 300");
    step("stop");

    QTRY_COMPARE(m_world.requestsOf("saveByStopClass").size(), 1);
    const FakeRequest request = m_world.requestsOf("saveByStopClass").first();
    QVERIFY(request.isSignValid);
    const QString listText = request.params.value("networkStudyStatisList").toString();
    const QJsonArray records = QJsonDocument::fromJson(listText.toUtf8()).array();
    // Parsing the text and writing it again has to give the same characters. A quote in the name
    // left unescaped would end its string early, and the parse would come back empty.
    QCOMPARE(QString::fromUtf8(QJsonDocument(records).toJson(QJsonDocument::Compact)), listText);
    const QMap<QString, QJsonObject> byUser = studentRecords();
    // The teacher has no record among the students, while the assistant keeps one although he left
    // before the stop.
    QCOMPARE(byUser.keys(), (QStringList{"1002", "1003"}));
    const QJsonObject student = byUser.value("1002");
    const QJsonObject expected{{"nssUsername", QStringLiteral("李\"同]学")}, {"nssPhone", "13800000002"},
                               {"niId", "1"}, {"ciId", "2001"}, {"cpiId", "3001"}, {"realTime", "600"},
                               {"userCheckin", "2"}, {"isLate", "1"}, {"handsupTimes", "1"},
                               {"awardTimes", "1"}, {"answerTimes", "1"}, {"answerRightPersents", "0"},
                               {"teacherScore", "0"}, {"givenTime", "0"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(student.value(it.key()) == it.value(), qPrintable(it.key()));
    const QJsonObject assistant = byUser.value("1003");
    // He left after the first 300 of the 600 s, and his time stops there.
    QCOMPARE(assistant.value("realTime").toString(), QString("300"));
    QCOMPARE(assistant.value("userCheckin").toString(), QString("2"));
    QCOMPARE(assistant.value("handsupTimes").toString(), QString("0"));
}

void tst_ClassroomReports::failedReportsAreShown_data()
{
    QTest::addColumn<QString>("pathWord");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("method");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    // Each row spoils one of the three reports in its own way. An error status and a body that is
    // not JSON give the window's own network notice, while a proper refusal is shown with the
    // platform's message.
    QTest::newRow("teacher's, no answer") << "mbs" << "networkTeaching" << "saveOrUpdate"
                                          << FakeReply::status(502) << "网络异常，提交教学分析数据失败！";
    QTest::newRow("lesson, refused") << "rms" << "coursePeroid" << "saveOrUpdate"
                                     << FakeReply::json(FakePlatform::errorReply("课节已结束")) << "课节已结束";
    QTest::newRow("students', no JSON") << "mbs" << "networkStudy" << "saveByStopClass"
                                        << FakeReply::raw("<html>") << "网络异常，更新课节信息失败！";
}

void tst_ClassroomReports::failedReportsAreShown()
{
    QFETCH(QString, pathWord);
    QFETCH(QString, service);
    QFETCH(QString, method);
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    ClassroomJoinInfo info = m_world.courseJoinInfo();
    // With ciFrom 2 the lesson record goes out as well, so all three reports are sent and any of
    // them can be the failing one.
    info.ciFrom = 2;
    QVERIFY(openTeacher(false, info));
    step("start");
    step("wait 60");
    NoticeRecorder notices;
    // The recorder answers the stop question itself and keeps its text, which is why the question
    // comes first in the expected notices. stopOwnClass() is not used because its recorder is
    // local and could not be read here.
    notices.acceptConfirmations(true);
    // Set before the stop, since the reports follow its acknowledgement and would otherwise get
    // the usual reply.
    m_world.platform.script(pathWord, service, method, reply);
    m_world.link()->clearCalls();
    m_driver.button("PButtonStartClass")->click();
    QTRY_VERIFY(m_world.link()->calls().contains(QString("stop_class(%1)").arg(kTeacher)));
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.stop_class_ack(0); });
    ClassroomDriver::settle();
    QTRY_COMPARE(notices.texts(), (QStringList{"您确定要停课吗？", notice}));
    // The others went out all the same.
    const auto kinds = [this] {
        // Counts different methods instead of requests, so a report sent more than once still
        // counts as one. The failed report is among the three.
        const QStringList sent = reportsSent();
        return QSet<QString>(sent.begin(), sent.end()).size();
    };
    QTRY_COMPARE(kinds(), 3);
}

// Without the runner's row the teacher's report stays out with its notice; the lesson
// record and the students' records still go, and the students are measured up to the
// stop as always: the assistant who left halfway has his 300 s, not 600.
void tst_ClassroomReports::missingTeacherRowSkipsOnlyTheTeachersReport()
{
    ClassroomJoinInfo info = m_world.courseJoinInfo();
    info.ciFrom = 2;
    info.cpiBeginTime = lessonTime(-600);
    info.cpiEndTime = lessonTime(3600);
    QVERIFY(openTeacher(false, info));
    step("start");
    step("wait 300");
    step("leave 1003");
    step("wait 300");
    // From here the stop is played by hand: step("stop") reads m_IsOnline of the teacher's row
    // afterwards, and that row no longer exists.
    delete m_driver.row(kTeacher);
    QVERIFY(!m_driver.row(kTeacher));
    NoticeRecorder notices;
    notices.acceptConfirmations(true);
    m_world.link()->clearCalls();
    m_driver.button("PButtonStartClass")->click();
    QTRY_VERIFY(m_world.link()->calls().contains(QString("stop_class(%1)").arg(kTeacher)));
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.stop_class_ack(0); });
    ClassroomDriver::settle();

    QTRY_COMPARE(notices.texts(), (QStringList{"您确定要停课吗？", "老师信息不存在，无法提交上课数据！"}));
    QTRY_COMPARE(reportsSent(), (QStringList{"coursePeroid/saveOrUpdate", "networkStudy/saveByStopClass"}));
    // Takes the last record because the list also holds those of earlier tests; the wait above has
    // already seen this one's request.
    QCOMPARE(m_world.reports()->lessonRecords().last().value("cpiLong").toString(), QString("600"));
    const QMap<QString, QJsonObject> byUser = studentRecords();
    QCOMPARE(byUser.keys(), (QStringList{"1002", "1003"}));
    QCOMPARE(byUser.value("1002").value("realTime").toString(), QString("600"));
    QCOMPARE(byUser.value("1003").value("realTime").toString(), QString("300"));
    QCOMPARE(byUser.value("1003").value("userCheckin").toString(), QString("2"));
}

// The test class is declared in a .cpp file, so the moc output has to be included at the end;
// without it the Q_OBJECT members have no definition and linking fails.
KUVO_TEST_MAIN(tst_ClassroomReports)
#include "tst_ClassroomReports.moc"
