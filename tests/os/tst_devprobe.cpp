/*
 * Reads the list of audio outputs through audio_playout_test, first from the names given in
 * DEVPROBE_AUDIO_OUTPUTS and then, without that variable, from SDL. The variable has to be set
 * before create() is called, and cleanup() removes it after each test so that no simulated list
 * reaches the next one.
 */
#include "devprobe/audio_playout_test.h"

#include "TestMain.h"

#include <cstring>
#include <memory>

class tst_devprobe : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void listsSimulatedOutputs_data();
    void listsSimulatedOutputs();
    void namesAreCutToTheBuffer();
    void opensTheSystemListWithoutSimulation();
};

void tst_devprobe::cleanup()
{
    qunsetenv("DEVPROBE_AUDIO_OUTPUTS");
}

void tst_devprobe::listsSimulatedOutputs_data()
{
    QTest::addColumn<QByteArray>("listed");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("no device") << QByteArray("") << QStringList();
    QTest::newRow("one device") << QByteArray("Speakers") << QStringList({"Speakers"});
    QTest::newRow("two with the same name")
        << QByteArray("USB Audio;USB Audio") << QStringList({"USB Audio", "USB Audio"});
    // A separator at the end starts one more name, so "A;" counts as two outputs.
    QTest::newRow("empty name kept") << QByteArray("A;") << QStringList({"A", ""});
}

void tst_devprobe::listsSimulatedOutputs()
{
    QFETCH(QByteArray, listed);
    QFETCH(QStringList, names);
    qputenv("DEVPROBE_AUDIO_OUTPUTS", listed);
    std::unique_ptr<audio_playout_test> playout(audio_playout_test::create());
    QVERIFY(playout);
    QCOMPARE(playout->count(), names.size());
    // The loop goes one past the last name on purpose. names.value() is empty there, so name()
    // must write an empty text for an index out of range; the 'x' in the buffer would show if it
    // wrote nothing.
    for (int i = 0; i <= names.size(); ++i) {
        char buffer[256] = {'x'};
        playout->name(i, buffer, sizeof buffer);
        QCOMPARE(QString::fromLatin1(buffer), names.value(i));
    }
}

void tst_devprobe::namesAreCutToTheBuffer()
{
    qputenv("DEVPROBE_AUDIO_OUTPUTS", "Headphones");
    std::unique_ptr<audio_playout_test> playout(audio_playout_test::create());
    char buffer[6];
    std::memset(buffer, 'x', sizeof buffer);
    // The size passed is one less than the buffer's: four letters and the closing zero fit, and
    // the sixth byte must keep its 'x'.
    playout->name(0, buffer, 5);
    QCOMPARE(QByteArray(buffer, 6), QByteArray("Head\0x", 6));
}

void tst_devprobe::opensTheSystemListWithoutSimulation()
{
    // The tests run SDL on its dummy driver, which offers one output device.
    std::unique_ptr<audio_playout_test> playout(audio_playout_test::create());
    QVERIFY(playout);
    QCOMPARE(playout->count(), 1);
    char buffer[256] = {};
    playout->name(0, buffer, sizeof buffer);
    QVERIFY(buffer[0] != '\0');
}

KUVO_TEST_GUILESS_MAIN(tst_devprobe)
#include "tst_devprobe.moc"
