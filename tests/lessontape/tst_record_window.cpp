#include "record_window.h"

#include "TestMain.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace courseware;

namespace {

bool add(record_window &window, std::uint8_t type, std::uint32_t timestamp, bool key = false)
{
    const std::uint8_t payload[2] = {type, static_cast<std::uint8_t>(timestamp)};
    return window.add(type, timestamp, payload, sizeof payload, key);
}

QList<std::uint32_t> drain(record_window &window)
{
    QList<std::uint32_t> timestamps;
    media_record record;
    while (window.take_earliest(record))
        timestamps.append(record.timestamp);
    return timestamps;
}

} // namespace

class tst_record_window : public QObject
{
    Q_OBJECT
private slots:
    void nothingBeforeTheFirstKeyFrame();
    void takesEverythingBeforeTheFirstWriteWhateverTheClock_data();
    void takesEverythingBeforeTheFirstWriteWhateverTheClock();
    void dropsWhatIsNotAfterTheLastWritten_data();
    void dropsWhatIsNotAfterTheLastWritten();
    void ordersByCaptureTimeAcrossTheWrap();
    void neverTakesARecordBeforeOneAlreadyTaken();
};

void tst_record_window::nothingBeforeTheFirstKeyFrame()
{
    record_window window;
    QVERIFY(!add(window, record_audio, 100));
    QVERIFY(!add(window, record_video, 110));
    QVERIFY(add(window, record_video, 120, true));
    QVERIFY(!add(window, record_audio, 100)); // captured before the key frame, arriving after it
    QVERIFY(add(window, record_audio, 120));
    QVERIFY(add(window, record_video, 130));
    media_record key;
    QVERIFY(window.take_earliest(key));
    QCOMPARE(key.sub, std::uint8_t{1});
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(key.payload.get()), static_cast<int>(key.length)),
             QByteArray("\x01\x78", 2));
}

// A clock in the upper half of its range (a machine up for more than 24.8 days) must
// record as well as one just started.
void tst_record_window::takesEverythingBeforeTheFirstWriteWhateverTheClock_data()
{
    QTest::addColumn<quint32>("start");
    QTest::newRow("clock just started") << 0x00001000u;
    QTest::newRow("clock past half its range") << 0x90000000u;
    QTest::newRow("clock about to wrap") << 0xFFFFFF00u;
}

void tst_record_window::takesEverythingBeforeTheFirstWriteWhateverTheClock()
{
    QFETCH(quint32, start);
    record_window window;
    QVERIFY(add(window, record_video, start, true));
    for (std::uint32_t step = 1; step <= 30; ++step)
        QVERIFY(add(window, step % 2 ? record_audio : record_video, start + step * 20));
    QCOMPARE(window.size(), std::size_t{31});
}

void tst_record_window::dropsWhatIsNotAfterTheLastWritten_data()
{
    QTest::addColumn<quint32>("written");
    QTest::addColumn<quint32>("arriving");
    QTest::addColumn<bool>("taken");
    QTest::newRow("later") << 1000u << 1001u << true;
    QTest::newRow("equal") << 1000u << 1000u << false;
    QTest::newRow("earlier") << 1000u << 999u << false;
    QTest::newRow("later across the wrap") << 0xFFFFFFF0u << 0x10u << true;
    QTest::newRow("earlier across the wrap") << 0x10u << 0xFFFFFFF0u << false;
    QTest::newRow("written at tick 0") << 0u << 0u << false;
}

void tst_record_window::dropsWhatIsNotAfterTheLastWritten()
{
    QFETCH(quint32, written);
    QFETCH(quint32, arriving);
    QFETCH(bool, taken);
    record_window window;
    QVERIFY(add(window, record_video, written, true));
    media_record record;
    QVERIFY(window.take_earliest(record)); // taken to be written
    QCOMPARE(add(window, record_audio, arriving), taken);
}

void tst_record_window::ordersByCaptureTimeAcrossTheWrap()
{
    record_window window;
    QVERIFY(add(window, record_video, 0xFFFFFFE0u, true));
    QVERIFY(add(window, record_audio, 0x20u));
    QVERIFY(add(window, record_video, 0xFFFFFFF0u));
    QVERIFY(add(window, record_audio, 0x00u));
    std::uint32_t earliest = 0;
    QVERIFY(window.earliest_timestamp(earliest));
    QCOMPARE(earliest, 0xFFFFFFE0u);
    QCOMPARE(drain(window), (QList<std::uint32_t>{0xFFFFFFE0u, 0xFFFFFFF0u, 0x00u, 0x20u}));

    // Equal timestamps leave in the order they came.
    QVERIFY(add(window, record_video, 0x30u));
    QVERIFY(add(window, record_audio, 0x30u));
    std::vector<media_record> all = window.take_all();
    QCOMPARE(all.size(), std::size_t{2});
    QCOMPARE(all[0].type, record_video);
    QCOMPARE(all[1].type, record_audio);
    QVERIFY(!window.earliest_timestamp(earliest));
}

// Both encoders add while the writer takes: a packet that was after the last one
// taken when it arrived, but is inserted only after the writer took a later one, must
// not reach the file behind it. The stamps are handed out in order and the adds race;
// large payloads widen the gap between an add's check and its insert.
void tst_record_window::neverTakesARecordBeforeOneAlreadyTaken()
{
    constexpr int records = 60000;
    const std::vector<std::uint8_t> payload(16 * 1024, 0x5a);
    record_window window;
    QVERIFY(window.add(record_video, 0, payload.data(), 1, true));
    std::atomic<std::uint32_t> nextStamp{10};
    std::atomic<int> producing{2};
    auto produce = [&](std::uint8_t type) {
        for (int i = 0; i < records / 2; ++i)
            window.add(type, nextStamp.fetch_add(10), payload.data(), static_cast<std::uint32_t>(payload.size()),
                       false);
        --producing;
    };
    std::thread sound(produce, record_audio);
    std::thread video(produce, record_video);
    std::vector<std::uint32_t> taken;
    media_record record;
    while (producing > 0 || window.size() > 0) {
        if (window.take_earliest(record))
            taken.push_back(record.timestamp);
    }
    sound.join();
    video.join();
    for (std::size_t i = 1; i < taken.size(); ++i)
        QVERIFY2(ts_before(taken[i - 1], taken[i]),
                 qPrintable(QString("%1 after %2").arg(taken[i]).arg(taken[i - 1])));
}

KUVO_TEST_GUILESS_MAIN(tst_record_window)
#include "tst_record_window.moc"
