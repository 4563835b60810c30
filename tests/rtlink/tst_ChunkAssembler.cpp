/*
 * Feeds hand-built datagrams to a chunk_assembler and checks after each one whether the message is
 * incomplete, complete or dropped. chunkBytes writes a 12-byte big-endian header and then a byte
 * pattern made from the source and the offset in the whole message; expectedData computes the same
 * pattern for a full message, so the two formulas must change together. The table covers order and
 * size rules with the clock at zero, and a separate test covers the timeout.
 */
#include "chunk_assembler.h"

#include "byte_order.h"

#include "TestMain.h"

// Chunks as the link sends them, {source, offset, total, data}, fed in a scripted order.
class TestChunkAssembler : public QObject
{
    Q_OBJECT

private slots:
    void reassembles_data();
    void reassembles();
    void dropsStaleMessage();
};

struct Chunk
{
    quint32 source;
    quint32 offset;
    quint32 total;
    // Data bytes; a negative value makes reassembles() feed nine bytes that are too few for a
    // header.
    int length;      // data bytes
    quint32 atMs = 0;
};
Q_DECLARE_METATYPE(QList<Chunk>)

static std::vector<std::uint8_t> chunkBytes(const Chunk &chunk)
{
    std::vector<std::uint8_t> bytes(12 + std::size_t(chunk.length));
    byte_order::put_be32(bytes.data(), chunk.source);
    byte_order::put_be32(bytes.data() + 4, chunk.offset);
    byte_order::put_be32(bytes.data() + 8, chunk.total);
    // The pattern runs on the message offset, not the chunk's own, so misplaced data shows: a
    // shift of 1388 bytes changes each value by 1388 * 7 mod 256 = 244.
    for (int i = 0; i < chunk.length; ++i)
        bytes[12 + std::size_t(i)] = std::uint8_t((chunk.offset + quint32(i)) * 7 + chunk.source);
    return bytes;
}

// What a message of `total` bytes from `source` must hold.
static std::vector<std::uint8_t> expectedData(quint32 source, quint32 total)
{
    std::vector<std::uint8_t> data(total);
    for (quint32 i = 0; i < total; ++i)
        data[i] = std::uint8_t(i * 7 + source);
    return data;
}

// Outcomes: i incomplete, c complete, d dropped, one letter per chunk.
void TestChunkAssembler::reassembles_data()
{
    QTest::addColumn<QList<Chunk>>("chunks");
    QTest::addColumn<QString>("outcomes");
    QTest::newRow("two chunks of 2001 bytes") << QList<Chunk>{{5, 0, 2001, 1388}, {5, 1388, 2001, 613}} << "ic";
    QTest::newRow("two sources interleaved")
        << QList<Chunk>{{5, 0, 2001, 1388}, {6, 0, 1500, 1388}, {5, 1388, 2001, 613}, {6, 1388, 1500, 112}} << "iicc";
    QTest::newRow("new first chunk discards the unfinished message")
        << QList<Chunk>{{5, 0, 3000, 1388}, {5, 0, 2001, 1388}, {5, 1388, 2001, 613}} << "iic";
    QTest::newRow("continuation without first chunk") << QList<Chunk>{{5, 1388, 2001, 613}} << "d";
    // 1388 + 700 = 2088 runs past 2001 and ends the message, so the last chunk is dropped too,
    // although 1388 + 613 would have fitted exactly.
    QTest::newRow("continuation past the total")
        << QList<Chunk>{{5, 0, 2001, 1388}, {5, 1388, 2001, 700}, {5, 1388, 2001, 613}} << "idd";
    QTest::newRow("first chunk larger than its total") << QList<Chunk>{{5, 0, 100, 200}} << "d";
    QTest::newRow("total changes midway") << QList<Chunk>{{5, 0, 2001, 1388}, {5, 1388, 2002, 613}} << "id";
    QTest::newRow("total over the cap") << QList<Chunk>{{5, 0, 64u << 20, 1388}} << "d";
    QTest::newRow("message within its first chunk") << QList<Chunk>{{5, 0, 10, 10}} << "c";
    QTest::newRow("shorter than a chunk header") << QList<Chunk>{{5, 0, 0, -3}} << "d";
}

void TestChunkAssembler::reassembles()
{
    QFETCH(QList<Chunk>, chunks);
    QFETCH(QString, outcomes);
    chunk_assembler assembler;
    QString got;
    for (const Chunk &chunk : chunks) {
        // A negative length must not reach chunkBytes: 12 - 3 leaves nine bytes, and the third
        // header field is written up to byte 12.
        std::vector<std::uint8_t> bytes = chunk.length >= 0 ? chunkBytes(chunk) : std::vector<std::uint8_t>(9);
        std::uint32_t source = 0;
        std::vector<std::uint8_t> message;
        switch (assembler.feed(bytes.data(), bytes.size(), chunk.atMs, source, message)) {
        case chunk_assembler::outcome::incomplete:
            got += 'i';
            break;
        case chunk_assembler::outcome::dropped:
            got += 'd';
            break;
        case chunk_assembler::outcome::complete:
            got += 'c';
            QCOMPARE(source, chunk.source);
            QVERIFY2(message == expectedData(chunk.source, chunk.total), "reassembled data differs");
            break;
        }
    }
    QCOMPARE(got, outcomes);
}

void TestChunkAssembler::dropsStaleMessage()
{
    chunk_assembler assembler;
    assembler.set_timeout_ms(1000);
    std::uint32_t source = 0;
    std::vector<std::uint8_t> message;
    auto first = chunkBytes({5, 0, 2001, 1388});
    auto last = chunkBytes({5, 1388, 2001, 613});
    QVERIFY(assembler.feed(first.data(), first.size(), 100, source, message) == chunk_assembler::outcome::incomplete);
    QCOMPARE(assembler.pending(), std::size_t(1));
    // 1101 - 100 = 1001 ms is just past the timeout of 1000. In time, this chunk would have
    // completed the message, as 1388 + 613 = 2001.
    QVERIFY(assembler.feed(last.data(), last.size(), 1101, source, message) == chunk_assembler::outcome::dropped);
    // The stale message is released as well, not just refused its last chunk.
    QCOMPARE(assembler.pending(), std::size_t(0));
}

KUVO_TEST_GUILESS_MAIN(TestChunkAssembler)
#include "tst_ChunkAssembler.moc"
