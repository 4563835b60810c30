/*
 * Checks calculated wire values against tables of worked results, with no link running. Qt Test
 * fills the rows from a slot ending in _data and runs the slot of the same name without that
 * ending once for each row.
 */
#include "mcu_wire.h"
#include "video_rtp_send.h"

#include "TestMain.h"

// Values the link derives for the wire: the device flags of its join, the device bits
// of its answer to a device query, and the FEC protection of a share in percent.
class TestMcuWire : public QObject
{
    Q_OBJECT

private slots:
    void announcesDevices_data();
    void announcesDevices();
    void fecShareBecomesProtection_data();
    void fecShareBecomesProtection();
};

void TestMcuWire::announcesDevices_data()
{
    QTest::addColumn<int>("cameras");
    QTest::addColumn<int>("microphones");
    // The rows write 0u or 2u because Qt Test insists that a value has exactly its column's type.
    QTest::addColumn<unsigned>("joinFlags");
    QTest::addColumn<unsigned>("queryBits");
    QTest::newRow("nothing") << 0 << 0 << 0u << 0u;
    QTest::newRow("microphone only") << 0 << 1 << 2u << 2u;
    QTest::newRow("one camera") << 1 << 0 << 1u << 1u;
    // 11 is 1 for a camera, 2 for the microphone and 8 for the second camera. The query bits only
    // tell whether there is a camera (1) and a microphone (2).
    QTest::newRow("two cameras and a microphone") << 2 << 1 << 11u << 3u;
    // 25 is 1 + 8 + 16, the third camera adding 16.
    QTest::newRow("three cameras") << 3 << 0 << 25u << 1u;
    // With four cameras the join flags carry no camera bit, while the query bits still report one.
    QTest::newRow("four cameras, no microphone") << 4 << 0 << 0u << 1u;
    QTest::newRow("four cameras and two microphones") << 4 << 2 << 2u << 3u;
}

void TestMcuWire::announcesDevices()
{
    QFETCH(int, cameras);
    QFETCH(int, microphones);
    QFETCH(unsigned, joinFlags);
    QFETCH(unsigned, queryBits);
    QCOMPARE(mcu_wire::join_flags(cameras, microphones), joinFlags);
    QCOMPARE(mcu_wire::device_bits(cameras, microphones), queryBits);
}

void TestMcuWire::fecShareBecomesProtection_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("rate");
    // The rate is the share of 255 with the fraction dropped: 10 percent is 25.5, so 25.
    QTest::newRow("first level") << 10 << 25;
    QTest::newRow("second level") << 20 << 51;
    QTest::newRow("third level") << 30 << 76;
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("all") << 100 << 255;
}

void TestMcuWire::fecShareBecomesProtection()
{
    QFETCH(int, percent);
    QFETCH(int, rate);
    const video_rtp_send::protection level = video_rtp_send::protection_for(percent);
    QCOMPARE(level.delta.rate, rate);
    QCOMPARE(level.key.rate, rate);
    // The group sizes are the same in each row, even at 0 percent; only the rate follows the
    // share.
    QCOMPARE(level.delta.group, 30);
    QCOMPARE(level.key.group, 60);
}

KUVO_TEST_GUILESS_MAIN(TestMcuWire)
#include "tst_McuWire.moc"
