#include "encode_load_ladder.h"

#include "TestMain.h"

#include <QtTest>

#include <vector>

using format = encode_load_ladder::format;

// A stretch of the run: how long, and what the encoder takes for a picture of the full
// format, ms.
struct phase
{
    int seconds;
    double full_encode_ms;
};
using phases = std::vector<phase>;

Q_DECLARE_METATYPE(format)
Q_DECLARE_METATYPE(phases)

namespace {

// A camera at the full format's rate feeding the ladder as the capture thread does. A
// picture costs the encoder in proportion to its pixels; while the encoder is busy the
// pictures that come are not taken (the capture keeps only the newest, and that one is
// late for its turn).
struct run_result
{
    int step;
    int steps_down;
    int steps_up;
    std::vector<int> steps_seen; // each step the ladder moved to, in order
};

run_result run(format full, const phases &load)
{
    encode_load_ladder ladder(full);
    const double camera_interval_ms = 1000.0 / full.fps;
    double now_ms = 0, busy_until_ms = 0;
    std::vector<int> seen;
    for (const phase &p : load) {
        const double end_ms = now_ms + p.seconds * 1000.0;
        for (; now_ms < end_ms; now_ms += camera_interval_ms) {
            const std::uint32_t capture_ms = 5000 + std::uint32_t(now_ms); // a clock that is not at zero
            if (now_ms < busy_until_ms || !ladder.is_due(capture_ms))
                continue;
            const format at = ladder.current();
            const double encode_ms = p.full_encode_ms * at.width * at.height / (full.width * full.height);
            busy_until_ms = now_ms + encode_ms;
            if (ladder.note_encoded(capture_ms, std::uint32_t(encode_ms * 1000)))
                seen.push_back(ladder.step());
        }
    }
    return {ladder.step(), ladder.steps_down(), ladder.steps_up(), seen};
}

const format big{1280, 720, 30};

} // namespace

class TestEncodeLoadLadder : public QObject
{
    Q_OBJECT
private slots:
    void stepsGoFrameRateFirstThenSize_data();
    void stepsGoFrameRateFirstThenSize();
    void encodeTimesDecideTheSteps_data();
    void encodeTimesDecideTheSteps();
    void dueTakesTheStepsFrameRate_data();
    void dueTakesTheStepsFrameRate();
    void climbThatFailsWaitsLonger();
};

void TestEncodeLoadLadder::stepsGoFrameRateFirstThenSize_data()
{
    QTest::addColumn<format>("full");
    QTest::addColumn<int>("step");
    QTest::addColumn<format>("expected");
    QTest::newRow("big, full") << big << 0 << format{1280, 720, 30};
    QTest::newRow("big, two thirds of the rate") << big << 1 << format{1280, 720, 20};
    QTest::newRow("big, half the rate") << big << 2 << format{1280, 720, 15};
    QTest::newRow("big, three quarters of the size") << big << 3 << format{960, 540, 15};
    QTest::newRow("big, half the size") << big << 4 << format{640, 360, 15};
    QTest::newRow("past the last step is the last") << big << 9 << format{640, 360, 15};
    QTest::newRow("small at 15 fps, rate rounds down") << format{320, 240, 15} << 2 << format{320, 240, 7};
    QTest::newRow("small at 15 fps, half the size") << format{320, 240, 15} << 4 << format{160, 120, 7};
    // The encoder takes even sizes only: 642 x 362 at three quarters is 481.5 x 271.5.
    QTest::newRow("odd quarter sizes stay even") << format{642, 362, 30} << 3 << format{480, 270, 15};
    QTest::newRow("tiny picture keeps 16 pixels") << format{24, 24, 2} << 4 << format{16, 16, 1};
}

void TestEncodeLoadLadder::stepsGoFrameRateFirstThenSize()
{
    QFETCH(format, full);
    QFETCH(int, step);
    QFETCH(format, expected);
    const format got = encode_load_ladder::format_at(full, step);
    QVERIFY2(got == expected, qPrintable(QString("%1x%2 at %3").arg(got.width).arg(got.height).arg(got.fps)));
}

// Encode times of a 1280 x 720 camera at 30 fps (an interval of 33 ms) against the steps
// they lead to.
void TestEncodeLoadLadder::encodeTimesDecideTheSteps_data()
{
    QTest::addColumn<phases>("load");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("stepsDown");
    QTest::addColumn<int>("stepsUp");
    QTest::addColumn<QVector<int>>("seen");
    QTest::newRow("a free processor keeps the full format") << phases{{20, 10}} << 0 << 0 << 0 << QVector<int>{};
    QTest::newRow("a share just under the limit stays") << phases{{20, 27}} << 0 << 0 << 0 << QVector<int>{};
    // 30 ms is 90% of the interval; at 20 fps it is 60%, which would be 90% again one
    // step up, so the stream stays there.
    QTest::newRow("just over the limit: the frame rate steps down once")
        << phases{{20, 30}} << 1 << 1 << 0 << QVector<int>{1};
    // 60 ms is 180%: 20 fps would still be 120% and 15 fps 90%; at three quarters of
    // the size 15 fps costs 51% and holds.
    QTest::newRow("far over the limit: down to a smaller picture at once")
        << phases{{20, 60}} << 3 << 3 << 0 << QVector<int>{3};
    QTest::newRow("an encoder four times too slow ends at the last step")
        << phases{{20, 140}} << 4 << 4 << 0 << QVector<int>{4};
    // Back from three quarters of the size at 15 fps (5% of the interval), one step at
    // a time, two quiet windows each.
    QTest::newRow("the processor comes free: back step by step")
        << phases{{5, 60}, {20, 10}} << 0 << 3 << 3 << QVector<int>{3, 2, 1, 0};
    // At 20 fps 15 ms are 30%: 45% at 30 fps would leave room, so the stream climbs.
    QTest::newRow("a lighter load climbs only where it leaves room")
        << phases{{5, 30}, {20, 15}} << 0 << 1 << 1 << QVector<int>{1, 0};
    QTest::newRow("a load that leaves no room one step up stays")
        << phases{{5, 30}, {20, 22}} << 1 << 1 << 0 << QVector<int>{1};
}

void TestEncodeLoadLadder::encodeTimesDecideTheSteps()
{
    QFETCH(phases, load);
    QFETCH(int, step);
    QFETCH(int, stepsDown);
    QFETCH(int, stepsUp);
    QFETCH(QVector<int>, seen);
    const run_result result = run(big, load);
    QCOMPARE(QVector<int>(result.steps_seen.begin(), result.steps_seen.end()), seen);
    QCOMPARE(result.step, step);
    QCOMPARE(result.steps_down, stepsDown);
    QCOMPARE(result.steps_up, stepsUp);
}

void TestEncodeLoadLadder::dueTakesTheStepsFrameRate_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("taken");
    QTest::newRow("full rate takes every picture") << 0 << 30;
    QTest::newRow("two thirds take 20 of 30") << 1 << 20;
    QTest::newRow("half takes 15 of 30") << 2 << 15;
}

// A second of a 30 fps camera whose pictures come 33 and 34 ms apart.
void TestEncodeLoadLadder::dueTakesTheStepsFrameRate()
{
    QFETCH(int, step);
    QFETCH(int, taken);
    encode_load_ladder ladder(big);
    // Load that moves the ladder to the step: a window of encode times at the share
    // that step's jump calls for.
    const double shares[] = {0, 0.9, 1.6};
    std::uint32_t now = 100;
    for (int i = 0; step > 0 && ladder.step() == 0; ++i, now += 33) {
        if (ladder.is_due(now))
            ladder.note_encoded(now, std::uint32_t(shares[step] * 33333));
    }
    QCOMPARE(ladder.step(), step);
    int count = 0;
    for (int i = 0; i < 30; ++i)
        count += ladder.is_due(now + std::uint32_t(i * 1000 / 30)) ? 1 : 0;
    QCOMPARE(count, taken);
}

// A climb that is followed by a step down within its trial doubles the quiet windows the
// next climb waits for: the load swings, the stream swings less.
void TestEncodeLoadLadder::climbThatFailsWaitsLonger()
{
    // Down for 2 s, free for 3 s (two quiet windows climb), loaded again for 2 s: the
    // climb failed. Free again for 3 s: with four quiet windows wanted it does not climb.
    const run_result result = run(big, {{2, 30}, {3, 10}, {2, 30}, {3, 10}});
    QCOMPARE(QVector<int>(result.steps_seen.begin(), result.steps_seen.end()), (QVector<int>{1, 0, 1}));
    // Given time, it climbs after all.
    const run_result later = run(big, {{2, 30}, {3, 10}, {2, 30}, {6, 10}});
    QCOMPARE(QVector<int>(later.steps_seen.begin(), later.steps_seen.end()), (QVector<int>{1, 0, 1, 0}));
}

KUVO_TEST_GUILESS_MAIN(TestEncodeLoadLadder)
#include "tst_EncodeLoadLadder.moc"
