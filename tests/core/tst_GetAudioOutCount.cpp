#include "core/Global.h"

#include "TestMain.h"

// The device-test library's simulated list decides what the machine has; without it the
// tests' SDL runs on its dummy driver, which offers one output device.
class tst_GetAudioOutCount : public QObject
{
    Q_OBJECT
private slots:
    void countsOutputDevices_data();
    void countsOutputDevices();
};

void tst_GetAudioOutCount::countsOutputDevices_data()
{
    QTest::addColumn<bool>("isSimulated");
    QTest::addColumn<QByteArray>("devices");
    QTest::addColumn<int>("count");
    QTest::newRow("no device") << true << QByteArray("") << 0;
    QTest::newRow("two devices") << true << QByteArray("Speakers;Headphones") << 2;
    QTest::newRow("the system's list") << false << QByteArray() << 1;
}

void tst_GetAudioOutCount::countsOutputDevices()
{
    QFETCH(bool, isSimulated);
    QFETCH(QByteArray, devices);
    QFETCH(int, count);
    if (isSimulated)
        qputenv("DEVPROBE_AUDIO_OUTPUTS", devices);
    else
        qunsetenv("DEVPROBE_AUDIO_OUTPUTS");
    QCOMPARE(Global::GetAudioOutCount(), count);
}

KUVO_TEST_GUILESS_MAIN(tst_GetAudioOutCount)
#include "tst_GetAudioOutCount.moc"
