/*
 * Drives the keypad driver against a fake station library and checks what it calls, what it
 * reports and when it counts as connected. A test that needs the library loads it through
 * m_station before building its own driver, because the driver connects in its constructor. Later
 * station reports and answers arrive at whichever driver g_pAceSdk points to, so those tests
 * install theirs with ProcessDriver first. The fake keeps the calls it receives as text lines, and
 * clear() drops the earlier ones so that a comparison covers one step.
 */
#include "classroom_tools/AceSdkZt.h"
#include "core/LoginState.h"

#include "AnswerCardWorld.h"
#include "TestMain.h"

#include <QSignalSpy>


namespace {

// Makes a driver the process-wide one for a test's span.
class ProcessDriver
{
public:
    // Declare the guard after the driver it takes: locals are destroyed in reverse order, so the
    // old pointer is back before the driver dies.
    explicit ProcessDriver(AceSdkZt *driver) : m_saved(g_pAceSdk) { g_pAceSdk = driver; }
    ~ProcessDriver() { g_pAceSdk = m_saved; }

private:
    AceSdkZt *m_saved;
};

} // namespace

class tst_AceSdkZt : public QObject
{
    Q_OBJECT
private slots:
    // Stays first: Qt Test runs the slots in declaration order, and this one needs the time before
    // anything has loaded the library.
    void withoutLibraryStaysUnconnected();
    void optionBitsToLetters_data();
    void optionBitsToLetters();
    void connectsThroughLibraryAndFollowsStation();
    void stationAnsweringInsideConnectIsKept();
    void startChoiceBounds_data();
    void startChoiceBounds();
    void stopAndAnswersThroughTheStation();

private:
    FakeKeypadStation m_station;
};

void tst_AceSdkZt::withoutLibraryStaysUnconnected()
{
    // The process-wide driver was made before main, with no library to be found.
    QVERIFY(g_pAceSdk);
    QVERIFY(!g_pAceSdk->isConnected());
    g_pAceSdk->startChoice(6, 2);   // nothing to call, nothing breaks
    g_pAceSdk->stopChoice();
    QVERIFY(m_station.load(ACE_FAKE_LIBRARY));
}

void tst_AceSdkZt::optionBitsToLetters_data()
{
    QTest::addColumn<uint>("options");
    QTest::addColumn<QString>("letters");
    // Bit 0 is A and bit 8 is I, so 5 = 1 + 4 gives A and C. A value with the tenth bit set is
    // refused as a whole: 513 = 512 + 1 does not even give the A.
    QTest::newRow("A and C") << 5u << "AC";
    QTest::newRow("I") << 256u << "I";
    QTest::newRow("all nine") << 511u << "ABCDEFGHI";
    QTest::newRow("none") << 0u << "";
    QTest::newRow("tenth bit") << 512u << "";
    QTest::newRow("tenth bit with others") << 513u << "";
}

void tst_AceSdkZt::optionBitsToLetters()
{
    QFETCH(uint, options);
    QFETCH(QString, letters);
    QCOMPARE(AceSdkZt::optionLetters(options), letters);
}

void tst_AceSdkZt::connectsThroughLibraryAndFollowsStation()
{
    QVERIFY(m_station.load(ACE_FAKE_LIBRARY));
    m_station.clear();
    AceSdkZt driver;
    QCOMPARE(m_station.callLines(), QStringList{"Connect 0 \"\""});
    // The Connect call alone does not count as a connection; that takes a report with state 1.
    QVERIFY(!driver.isConnected());

    ProcessDriver process(&driver);
    QVERIFY(m_station.reportStation(0x12345, 0x101));   // station 0x2345, state 1 in the low byte
    QVERIFY(driver.isConnected());
    QVERIFY(m_station.reportStation(0x2345, 2));        // any other state: gone
    QVERIFY(!driver.isConnected());
    // The driver is already unconnected here, so a report that still reached it would show as a
    // change. The guard restores its saved pointer whatever is set in between.
    g_pAceSdk = nullptr;
    QVERIFY(m_station.reportStation(0x2345, 1));        // no process-wide driver: ignored
    QVERIFY(!driver.isConnected());
}

void tst_AceSdkZt::stationAnsweringInsideConnectIsKept()
{
    QVERIFY(m_station.load(ACE_FAKE_LIBRARY));
    // Makes the fake report station 77 from within Connect, while the constructor still runs and
    // no guard can have installed the driver. It is unset at once so that later drivers start
    // without a station.
    qputenv("ACESDK_FAKE_STATION", "77");
    AceSdkZt driver;
    qunsetenv("ACESDK_FAKE_STATION");
    QVERIFY(driver.isConnected());
    QVERIFY(!g_pAceSdk->isConnected());   // the report reached the driver being built only
}

void tst_AceSdkZt::startChoiceBounds_data()
{
    QTest::addColumn<int>("optionCount");
    QTest::addColumn<int>("maxChosen");
    QTest::addColumn<bool>("isConnected");
    QTest::addColumn<QString>("call");   // empty: nothing called
    // The first number is the reported station, and the third and fourth are the option count and
    // the maximum.
    QTest::newRow("six, up to two") << 6 << 2 << true << "Choice 77 65535 6 2 0 1 0 0 0";
    QTest::newRow("nine of nine") << 9 << 9 << true << "Choice 77 65535 9 9 0 1 0 0 0";
    QTest::newRow("one of one") << 1 << 1 << true << "Choice 77 65535 1 1 0 1 0 0 0";
    QTest::newRow("maximum 0") << 6 << 0 << true << "";
    QTest::newRow("maximum above the options") << 6 << 7 << true << "";
    QTest::newRow("ten options") << 10 << 1 << true << "";
    QTest::newRow("no options") << 0 << 0 << true << "";
    // The count is narrowed to a byte before its range is checked: 262 - 256 = 6 passes, while 10
    // stays 10 and is refused.
    QTest::newRow("as a byte: 262 is 6") << 262 << 2 << true << "Choice 77 65535 6 2 0 1 0 0 0";
    QTest::newRow("no station") << 6 << 2 << false << "";
}

void tst_AceSdkZt::startChoiceBounds()
{
    QFETCH(int, optionCount);
    QFETCH(int, maxChosen);
    QFETCH(bool, isConnected);
    QFETCH(QString, call);
    QVERIFY(m_station.load(ACE_FAKE_LIBRARY));
    AceSdkZt driver;
    ProcessDriver process(&driver);
    // State 0 leaves the driver unconnected, which is the "no station" case.
    QVERIFY(m_station.reportStation(77, isConnected ? 1 : 0));
    m_station.clear();
    driver.startChoice(optionCount, maxChosen);
    QCOMPARE(m_station.callLines(), call.isEmpty() ? QStringList{} : QStringList{call});
}

void tst_AceSdkZt::stopAndAnswersThroughTheStation()
{
    QVERIFY(m_station.load(ACE_FAKE_LIBRARY));
    AceSdkZt driver;
    ProcessDriver process(&driver);
    QVERIFY(m_station.reportStation(77, 1));
    QSignalSpy answers(&driver, &AceSdkZt::signal_AnswerReceive);
    driver.startChoice(6, 2);
    QVERIFY(m_station.answer(0x10000 + 202, 5));   // keypad 202 in the low 16 bits, "AC"
    // Option bits without a letter still produce a signal, with empty text, so receivers have to
    // expect an empty answer.
    QVERIFY(m_station.answer(203, 512));
    QCOMPARE(answers.count(), 2);
    QCOMPARE(answers.at(0), (QList<QVariant>{202, QString("AC")}));
    QCOMPARE(answers.at(1), (QList<QVariant>{203, QString()}));

    m_station.clear();
    driver.stopChoice();
    QCOMPARE(m_station.callLines(), QStringList{"Stop 77 65535"});
    // Once the station is reported gone, stopChoice makes no library call at all.
    QVERIFY(m_station.reportStation(77, 0));
    m_station.clear();
    driver.stopChoice();
    QVERIFY(m_station.callLines().isEmpty());
}

KUVO_TEST_GUILESS_MAIN(tst_AceSdkZt)
#include "tst_AceSdkZt.moc"
