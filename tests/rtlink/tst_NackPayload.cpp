/*
 * Builds the payload that lists missing sequence numbers and reads it back field by field, for an
 * empty list, a single number, the longest list and one beyond it.
 */
#include "user_media_ctrl.h"

#include "byte_order.h"

#include "TestMain.h"

#include <numeric>

class TestNackPayload : public QObject
{
    Q_OBJECT

private slots:
    void buildsRequest_data();
    void buildsRequest();
};

void TestNackPayload::buildsRequest_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expectedBytes"); // 0: nothing is sent

    QTest::newRow("nothing missing") << 0 << 0;
    // A 16-byte head and two bytes a number: 16 + 2 * 1 = 18, and 2000 numbers make 4016.
    QTest::newRow("one number") << 1 << 18;
    QTest::newRow("the longest list") << 2000 << 4016;
    QTest::newRow("one number too many waits") << 2001 << 0;
}

void TestNackPayload::buildsRequest()
{
    QFETCH(int, count);
    QFETCH(int, expectedBytes);

    // Numbers that wrap around zero, so their order and width both show in the bytes.
    std::vector<std::uint16_t> missing(static_cast<std::size_t>(count));
    // The 16-bit values run from 65530 to 65535 and go on at 0; a list of 2000 ends at 1993.
    std::iota(missing.begin(), missing.end(), std::uint16_t(65530));
    const std::vector<std::uint8_t> payload = user_media_ctrl::nack_payload(0x0a0b0c0d, 4, 77, missing);

    QCOMPARE(int(payload.size()), expectedBytes);
    // An empty payload has no head to read.
    if (!expectedBytes)
        return;
    QCOMPARE(byte_order::get_be32(payload.data()), 0x0a0b0c0du);
    QCOMPARE(byte_order::get_be32(payload.data() + 4), 4u);
    // The count sits between the second and third arguments, 4 and 77.
    QCOMPARE(byte_order::get_be32(payload.data() + 8), unsigned(count));
    QCOMPARE(byte_order::get_be32(payload.data() + 12), 77u);
    for (int i = 0; i < count; ++i)
        QCOMPARE(byte_order::get_be16(payload.data() + 16 + 2 * i), missing[std::size_t(i)]);
}

KUVO_TEST_GUILESS_MAIN(TestNackPayload)
#include "tst_NackPayload.moc"
