/*
 * Drives the teacher's classroom window against a shell script standing in for ping and a fake
 * platform, then reads the quality label, the open time and the close button. Each test opens its
 * window through m_driver and calls slot_tDuration_timeout() itself, so ticks come when the test
 * wants them. World, driver, clock and directory are shared by the whole run: init() sets the
 * clock and the script back before a test, cleanup() closes the window and removes scripted
 * replies. A different ping or reply has to be in place before the step that uses it.
 */
#include "ClassroomDriver.h"
#include "ClassroomWorld.h"
#include "NoticeRecorder.h"

#include "classroom/DialogClassroom.h"
#include "classroom/NetworkProbe.h"
#include "core/Clock.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {

constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
// The moment a test enters the class. Expected open and close times are offsets from it, so they
// hold whatever the machine's date is.
const QDateTime kEntry(QDate(2026, 12, 17), QTime(10, 0, 0));

} // namespace

Q_DECLARE_METATYPE(FakeReply)

// The bottom bar's network quality and the end of a temporary class in the classroom
// window of course 2001 over a fake media link. The ping is a stand-in program that
// notes its arguments and answers what a test gives it, as the ping of a Chinese system
// writes it (GBK).
class tst_ClassroomProbe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void replyTimeSetsTheQuality_data();
    void replyTimeSetsTheQuality();
    void aHangingPingNeverHoldsTheClock();
    void temporaryClassEndsFifteenMinutesAfterItsOpening_data();
    void temporaryClassEndsFifteenMinutesAfterItsOpening();

private:
    // The stand-in prints `output` after `sleepSeconds`.
    void installPing(const QString &output, int sleepSeconds = 0);
    QByteArray pingArguments() const;
    QLabel *netStatus() const { return m_world.window()->findChild<QLabel *>("LabelNetStatus"); }

    ClassroomWorld m_world;
    // Built from m_world, so it stays declared after it: members are initialised in declaration
    // order.
    ClassroomDriver m_driver{m_world};
    ManualClock m_clock{kEntry};
    QTemporaryDir m_dir;
};

void tst_ClassroomProbe::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
    QVERIFY(m_dir.isValid());
    Clock::install(&m_clock);
}

void tst_ClassroomProbe::init()
{
    m_world.platform.clearRequests();
    m_clock.set(kEntry);
    // Tests that are not about the ping still tick, and then run this silent script.
    installPing(QString());
}

void tst_ClassroomProbe::cleanup()
{
    m_world.close();
    m_world.platform.clearScripts();
    // A global outlives the window, so the next test would start with the class holder this one
    // left.
    g_nClassingUserId = -1;
    NetworkProbe::installProgram(QString());
}

void tst_ClassroomProbe::installPing(const QString &output, int sleepSeconds)
{
    // The answer lies in its own file and the script only copies it out, so GBK bytes and line
    // ends never pass through shell quoting.
    QFile answer(m_dir.filePath("output"));
    QVERIFY(answer.open(QIODevice::WriteOnly));
    answer.write(QTextCodec::codecForName("GBK")->fromUnicode(output));
    answer.close();
    QFile::remove(m_dir.filePath("args"));
    const QString path = m_dir.filePath("ping");
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly));
    const QByteArray dir = m_dir.path().toUtf8();
    // printf repeats its format for each argument, which gives one per line. They are noted before
    // any sleep, so they are there even for a ping that is given up.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir + "/args'\n");
    if (sleepSeconds > 0)
        script.write("sleep " + QByteArray::number(sleepSeconds) + "\n");
    script.write("cat '" + dir + "/output'\n");
    script.close();
    // QFile does not make a new file executable; without the owner's execute bit the script could
    // not be started.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    NetworkProbe::installProgram(path);
}

QByteArray tst_ClassroomProbe::pingArguments() const
{
    QFile file(m_dir.filePath("args"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_ClassroomProbe::replyTimeSetsTheQuality_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("quality");
    // The reply also holds 32 and 64. A parser that took either for the time would say 良 and fail
    // the rows for 25 and 76 ms.
    const QString reply = QStringLiteral("\r\n正在 Ping 127.0.0.1 具有 32 字节的数据:\r\n来自 127.0.0.1 的回复: 字节=32 %1 TTL=64\r\n");
    // The rows stand on both sides of each limit: up to 25 ms is 优, up to 75 良, up to 225 中, and
    // from 226 差.
    QTest::newRow("25 ms") << reply.arg("时间=25ms") << "优";
    QTest::newRow("26 ms") << reply.arg("时间=26ms") << "良";
    QTest::newRow("75 ms") << reply.arg("时间=75ms") << "良";
    QTest::newRow("76 ms") << reply.arg("时间=76ms") << "中";
    QTest::newRow("225 ms") << reply.arg("时间=225ms") << "中";
    QTest::newRow("226 ms") << reply.arg("时间=226ms") << "差";
    // The best reply there is, not a lost one.
    QTest::newRow("under a millisecond") << reply.arg("时间<1ms") << "优";
    QTest::newRow("this system's ping") << QString("64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=40.2 ms\n") << "良";
    QTest::newRow("no reply") << QStringLiteral("\r\n请求超时。\r\n") << "差";
    QTest::newRow("no output") << QString() << "差";
}

// Every tick of the class clock pings the media server of the join once.
void tst_ClassroomProbe::replyTimeSetsTheQuality()
{
    QFETCH(QString, output);
    QFETCH(QString, quality);
    installPing(output);
    DialogClassroom *window = m_driver.openAs(kTeacher);
    QVERIFY(window);
    // A text the label got while the window opened must not satisfy the comparison below.
    netStatus()->clear();
    window->slot_tDuration_timeout();
    QTRY_COMPARE(netStatus()->text(), quality);
    QCOMPARE(pingArguments(), QByteArray("-c\n1\n-W\n1\n127.0.0.1\n"));
}

void tst_ClassroomProbe::aHangingPingNeverHoldsTheClock()
{
    // Waiting out the five seconds would give 10 ms and so 优; 差 can only come from giving the ping
    // up.
    installPing(QStringLiteral("时间=10ms"), 5);
    DialogClassroom *window = m_driver.openAs(kTeacher);
    QVERIFY(window);
    netStatus()->clear();
    QElapsedTimer clock;
    clock.start();
    window->slot_tDuration_timeout();
    window->slot_tDuration_timeout();  // finds the first still running and leaves it
    QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));
    // The 3000 ms only bound the polling. The real limit is the next line's 2.5 s from the first
    // tick, half of the script's sleep.
    QTRY_COMPARE_WITH_TIMEOUT(netStatus()->text(), QStringLiteral("差"), 3000);
    QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
}

// The creator of a temporary classroom asks the platform when it opened; the clock closes
// it 900 s after that, or after the window's construction when the platform cannot say.
void tst_ClassroomProbe::temporaryClassEndsFifteenMinutesAfterItsOpening_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QDateTime>("openTime");
    QTest::addColumn<qint64>("closesAfterSeconds");  // from the entry; -1 never
    const auto opened = [](const QString &time) {
        return FakeReply::json(FakePlatform::okReply(QJsonObject{{"ciId", 2001}, {"tempOpenTime", time}}));
    };
    // Open for 600 s already, so 900 - 600 = 300 s are left; the next row opens 60 s late and gets
    // 60 + 900 = 960.
    QTest::newRow("opened ten minutes before the entry")
        << opened("2026-12-17 09:50:00") << QString() << kEntry.addSecs(-600) << qint64(300);
    QTest::newRow("opened after the entry")
        << opened("2026-12-17 10:01:00") << QString() << kEntry.addSecs(60) << qint64(960);
    // A reply that arrives with a time in another format leaves the open time invalid, unlike a
    // failed request, which falls back to the entry.
    QTest::newRow("unreadable time") << opened("2026/12/17 09:50") << QString() << QDateTime() << qint64(-1);
    QTest::newRow("no reply") << FakeReply::status(502) << "查询课程信息失败！" << kEntry << qint64(900);
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("课程不存在")) << "课程不存在" << kEntry
                             << qint64(900);
}

void tst_ClassroomProbe::temporaryClassEndsFifteenMinutesAfterItsOpening()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    QFETCH(QDateTime, openTime);
    QFETCH(qint64, closesAfterSeconds);
    m_world.platform.script("rms", "course", "findCourseinfoById", reply);
    ClassroomJoinInfo info = m_world.courseJoinInfo();
    info.Temporary = true;
    DialogClassroom *window = m_driver.openAs(kTeacher, info);
    QVERIFY(window);
    NoticeRecorder notices;
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.get_class_state_ack(0, 1); });
    QTRY_COMPARE(window->openTime(), openTime);
    if (!notice.isEmpty())
        QTRY_COMPARE(notices.texts(), QStringList{notice});
    QCOMPARE(m_world.requestsOf("findCourseinfoById").first().params.value("ciId").toString(), QString("2001"));

    QPushButton *close = m_driver.button("PButtonClose");
    // The last second the class must still be open, such as 299 for a close at 300, so the two
    // ticks pin the limit exactly. For a class that never closes, 100000 s is more than a day.
    const qint64 lastOpenSecond = closesAfterSeconds < 0 ? 100000 : closesAfterSeconds - 1;
    m_clock.set(kEntry.addSecs(lastOpenSecond));
    window->slot_tDuration_timeout();
    QVERIFY(close->isEnabled());
    if (closesAfterSeconds < 0)
        return;
    m_clock.set(kEntry.addSecs(closesAfterSeconds));
    window->slot_tDuration_timeout();
    QVERIFY(!close->isEnabled());  // the close sequence runs
}

KUVO_TEST_MAIN(tst_ClassroomProbe)
#include "tst_ClassroomProbe.moc"
