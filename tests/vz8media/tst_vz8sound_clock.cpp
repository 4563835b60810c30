#include "vz8sound_clock.h"

#include "TestMain.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlockMs = 10;
constexpr std::int64_t kBlockFrames = kRate / 1000 * kBlockMs;

} // namespace

class tst_vz8sound_clock : public QObject
{
    Q_OBJECT
private slots:
    void placesSoundOnTheCaptureClock_data();
    void placesSoundOnTheCaptureClock();
    void stampsOnlyGrow();
};

void tst_vz8sound_clock::placesSoundOnTheCaptureClock_data()
{
    QTest::addColumn<int>("firstArrivalMs");  // when the first 10 ms block arrives
    QTest::addColumn<int>("lateEveryOtherMs"); // wake-up delay of every second block
    QTest::addColumn<int>("lostAfterMs");      // the device drops sound here...
    QTest::addColumn<int>("lostMs");           // ...this long
    QTest::addColumn<int>("expectedAt3000");   // stamp of the sample captured 3000 ms after the first
    QTest::newRow("on time") << 10 << 0 << 0 << 0 << 3000;
    QTest::newRow("device starts late") << 250 << 0 << 0 << 0 << 3240;
    QTest::newRow("late wake-ups do not move it") << 10 << 8 << 0 << 0 << 3000;
    QTest::newRow("sound lost in a gap") << 10 << 0 << 1000 << 400 << 3400;
}

// Blocks arrive the moment their last sample is captured (plus the wake-up delay);
// the stamps are on the capture clock, which starts at 0 here.
void tst_vz8sound_clock::placesSoundOnTheCaptureClock()
{
    QFETCH(int, firstArrivalMs);
    QFETCH(int, lateEveryOtherMs);
    QFETCH(int, lostAfterMs);
    QFETCH(int, lostMs);
    QFETCH(int, expectedAt3000);
    vz8sound_clock clock(kRate);
    std::int64_t position = 0;
    for (int block = 0; block * kBlockMs < 4000; ++block) {
        position += kBlockFrames;
        int capturedMs = firstArrivalMs + block * kBlockMs;
        if (lostMs > 0 && capturedMs > lostAfterMs)
            capturedMs += lostMs;
        clock.captured(position, std::uint32_t(capturedMs + (block % 2 ? lateEveryOtherMs : 0)));
    }
    const std::uint32_t stamp = clock.stamp(std::int64_t(3000) * kRate / 1000);
    QVERIFY2(std::abs(int(stamp) - expectedAt3000) <= 10, qPrintable(QString::number(stamp)));
}

// A correction backwards must not put a packet before the one stamped last: here the
// blocks of the second second all arrive 50 ms early, so the count ran ahead.
void tst_vz8sound_clock::stampsOnlyGrow()
{
    constexpr std::int64_t packetFrames = kRate / 1000 * 20;
    vz8sound_clock clock(kRate);
    std::int64_t nextPacket = 0;
    std::uint32_t last = 0;
    for (int block = 1; block <= 300; ++block) {
        const int earlyMs = block > 100 ? 50 : 0;
        clock.captured(block * kBlockFrames, std::uint32_t(100 + (block - 1) * kBlockMs - earlyMs));
        for (; nextPacket + packetFrames <= block * kBlockFrames; nextPacket += packetFrames) {
            const std::uint32_t stamp = clock.stamp(nextPacket);
            QVERIFY2(nextPacket == 0 || stamp > last, qPrintable(QString("%1 after %2").arg(stamp).arg(last)));
            last = stamp;
        }
    }
    // Moved back by the 50 ms: the next sample, 3.1 s after the first, at 90 + 3100 - 50.
    QCOMPARE(clock.stamp(std::int64_t(3100) * kRate / 1000), 90u + 3100u - 50u);
}

KUVO_TEST_GUILESS_MAIN(tst_vz8sound_clock)
#include "tst_vz8sound_clock.moc"
