/*
 * Checks the order in which open_with_fallbacks() asks for audio formats and that it stops at the
 * first one taken. A lambda plays the device: it notes each pair of channels and rate and accepts
 * just one. The expected order steps down the channels at one rate, then starts again from the
 * requested channels at the next lower rate.
 */
#include "device_fallbacks.h"

#include "TestMain.h"

namespace {

using Format = QPair<int, int>; // channels, rate
using Tries = QList<Format>;

// Asks as the audio output would, with a device that takes only `taken` (0 0: none).
Tries triesUntil(int channels, int rate, Format taken, bool &opened)
{
    Tries tries;
    opened = open_with_fallbacks(channels, rate, [&](int triedChannels, int triedRate) {
        // Noted before the answer is given, so an accepted format is the last entry of the list.
        tries.append({triedChannels, triedRate});
        return Format(triedChannels, triedRate) == taken;
    });
    return tries;
}

} // namespace

class TestDeviceFallbacks : public QObject
{
    Q_OBJECT

private slots:
    void asksInOrder_data();
    void asksInOrder();
};

void TestDeviceFallbacks::asksInOrder_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<Format>("taken");
    QTest::addColumn<Tries>("tries");
    QTest::addColumn<bool>("opened");
    // No row asks for zero channels at rate zero, so this pair matches no try and the device
    // refuses everything.
    const Format none(0, 0);
    QTest::newRow("taken at once") << 2 << 48000 << Format(2, 48000) << Tries{{2, 48000}} << true;
    QTest::newRow("48 kHz stereo refused everywhere")
        << 2 << 48000 << none << Tries{{2, 48000}, {1, 48000}, {2, 44100}, {1, 44100}} << false;
    QTest::newRow("44.1 kHz has nothing below") << 2 << 44100 << none << Tries{{2, 44100}, {1, 44100}} << false;
    QTest::newRow("22.05 kHz has nothing below") << 1 << 22050 << none << Tries{{1, 22050}} << false;
    // At 96 kHz the channels go 6, 4, 2, 1; 48 kHz then begins at 6 again and is taken at 2, on
    // the seventh try.
    QTest::newRow("5.1 steps down its channels")
        << 6 << 96000 << Format(2, 48000)
        << Tries{{6, 96000}, {4, 96000}, {2, 96000}, {1, 96000}, {6, 48000}, {4, 48000}, {2, 48000}} << true;
    QTest::newRow("eight channels go to six") << 8 << 44100 << Format(6, 44100)
                                              << Tries{{8, 44100}, {6, 44100}} << true;
    QTest::newRow("above every fallback rate")
        << 1 << 384000 << Format(1, 44100)
        << Tries{{1, 384000}, {1, 192000}, {1, 96000}, {1, 48000}, {1, 44100}} << true;
}

void TestDeviceFallbacks::asksInOrder()
{
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(Format, taken);
    QFETCH(Tries, tries);
    QFETCH(bool, opened);
    bool didOpen = false;
    QCOMPARE(triesUntil(channels, rate, taken, didOpen), tries);
    QCOMPARE(didOpen, opened);
}

KUVO_TEST_GUILESS_MAIN(TestDeviceFallbacks)
#include "tst_DeviceFallbacks.moc"
