#include "gen_fec_packet.h"
#include "received_fec_packet.h"

#include "TestMain.h"

#include <map>
#include <set>
#include <vector>

namespace {

using Datagram = std::vector<unsigned char>;

const unsigned char red_type = 102;
const unsigned char fec_type = 101;
const unsigned char media_type = 1;
const unsigned chunk = gen_fec_packet::max_datagram - gen_fec_packet::header_size - gen_fec_packet::parity_header - 1;

void collectDatagram(const unsigned char *datagram, unsigned length, unsigned, unsigned short, void *user)
{
    static_cast<std::vector<Datagram> *>(user)->emplace_back(datagram, datagram + length);
}

struct Output
{
    std::map<unsigned short, Datagram> media; // rebuilt RTP datagrams by sequence number
    int reports = 0;
    int recovered = 0;
    std::set<unsigned short> parityNumbers;
};

// Puts the reported record and payload back into a datagram, so that a rebuilt packet
// can be compared byte for byte with what the sender made.
void collectMedia(const vz8rtp_header *header, const unsigned char *payload, unsigned length, void *user)
{
    auto *output = static_cast<Output *>(user);
    Datagram bytes(12);
    bytes[0] = 0x80;
    bytes[1] = static_cast<unsigned char>((header->marker ? 0x80 : 0) | header->payload_type);
    bytes[2] = static_cast<unsigned char>(header->sequence_number >> 8);
    bytes[3] = static_cast<unsigned char>(header->sequence_number);
    for (int i = 0; i < 4; ++i) {
        bytes[4 + i] = static_cast<unsigned char>(header->timestamp >> (24 - 8 * i));
        bytes[8 + i] = static_cast<unsigned char>(header->ssrc >> (24 - 8 * i));
    }
    bytes.insert(bytes.end(), payload, payload + length);
    output->media[header->sequence_number] = bytes;
    ++output->reports;
    output->recovered += header->recovered;
}

void collectParity(unsigned short first, unsigned count, void *user)
{
    for (unsigned i = 0; i < count; ++i)
        static_cast<Output *>(user)->parityNumbers.insert(static_cast<unsigned short>(first + i));
}

unsigned short sequenceOf(const Datagram &datagram)
{
    return static_cast<unsigned short>((datagram[2] << 8) | datagram[3]);
}

bool isParity(const Datagram &datagram)
{
    return datagram[12] == fec_type;
}

// The datagrams of one frame of `length` bytes (a counting pattern), protected at `rate`.
// With `nearWrap` the frame's numbers run across 65535 to 0.
std::vector<Datagram> protectedFrame(unsigned length, int rate, bool key = false, bool nearWrap = false)
{
    std::vector<Datagram> datagrams;
    auto generator = gen_fec_packet::create(0x01020304, collectDatagram, &datagrams);
    generator->configure(1, red_type, fec_type, media_type);
    const fec_protection level{rate, 30};
    generator->set_protection(&level, &level);
    const unsigned char byte = 0;
    while (nearWrap && generator->next_sequence_number() < 65528)
        generator->protect(&byte, 1, 1, false);
    datagrams.clear();
    std::vector<unsigned char> frame(length);
    for (unsigned i = 0; i < length; ++i)
        frame[i] = static_cast<unsigned char>(i * 7 + i / 251);
    generator->protect(frame.data(), length, 5000, key);
    return datagrams;
}

int parityCount(const std::vector<Datagram> &datagrams)
{
    int count = 0;
    for (const Datagram &datagram : datagrams)
        count += isParity(datagram);
    return count;
}

// Feeds every datagram except the media datagrams at the lost indices.
Output receive(const std::vector<Datagram> &datagrams, const std::set<int> &lostMedia)
{
    Output output;
    auto receiver = received_fec_packet::create(red_type, fec_type, media_type, collectMedia, &output);
    receiver->set_parity_callback(collectParity, &output);
    for (int i = 0; i < int(datagrams.size()); ++i)
        if (!lostMedia.count(i))
            receiver->feed(datagrams[std::size_t(i)].data(), unsigned(datagrams[std::size_t(i)].size()));
    return output;
}

} // namespace

class TestReceivedFecPacket : public QObject
{
    Q_OBJECT

private slots:
    void rebuildsLosses_data();
    void rebuildsLosses();
    void parityFirstStillRebuilds();
    void tooManyLossesPassNothingWrong();
    void refusesDamagedDatagrams_data();
    void refusesDamagedDatagrams();
};

void TestReceivedFecPacket::rebuildsLosses_data()
{
    QTest::addColumn<unsigned>("frameBytes");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("nearWrap");
    QTest::addColumn<bool>("burst"); // false: every single loss; true: every run of n losses

    // 40 chunks at rate 25 give 4 parity datagrams over groups of 10 (k, k + 4, ...).
    QTest::newRow("one chunk, single losses") << 100u << 25 << false << false;
    QTest::newRow("short last chunk, single losses") << chunk * 6 + 17 << 25 << false << false;
    QTest::newRow("40 chunks, single losses") << chunk * 40 << 25 << false << false;
    QTest::newRow("40 chunks, bursts of n") << chunk * 40 - 3 << 25 << false << true;
    QTest::newRow("high rate, bursts of n") << chunk * 9 + 1 << 128 << false << true;
    QTest::newRow("numbers across the wrap, bursts") << chunk * 7 + 5 << 76 << true << true;
}

// Every covered loss pattern must give back the sender's datagrams to the byte: header
// fields, marker, RED byte and data, the short last chunk included.
void TestReceivedFecPacket::rebuildsLosses()
{
    QFETCH(unsigned, frameBytes);
    QFETCH(int, rate);
    QFETCH(bool, nearWrap);
    QFETCH(bool, burst);

    const std::vector<Datagram> datagrams = protectedFrame(frameBytes, rate, false, nearWrap);
    const int parities = parityCount(datagrams);
    const int media = int(datagrams.size()) - parities;
    QVERIFY(parities >= 1);
    const int run = burst ? parities : 1;
    for (int start = 0; start + run <= media; ++start) {
        std::set<int> lost;
        for (int i = start; i < start + run; ++i)
            lost.insert(i);
        const Output output = receive(datagrams, lost);
        QCOMPARE(output.reports, media);
        QCOMPARE(output.recovered, run);
        for (int i = 0; i < media; ++i)
            QCOMPARE(output.media.at(sequenceOf(datagrams[std::size_t(i)])), datagrams[std::size_t(i)]);
        std::set<unsigned short> parityNumbers;
        for (int i = media; i < int(datagrams.size()); ++i)
            parityNumbers.insert(sequenceOf(datagrams[std::size_t(i)]));
        QCOMPARE(output.parityNumbers, parityNumbers);
    }
}

void TestReceivedFecPacket::parityFirstStillRebuilds()
{
    std::vector<Datagram> datagrams = protectedFrame(chunk * 3, 25, true);
    QCOMPARE(parityCount(datagrams), 1);
    std::reverse(datagrams.begin(), datagrams.end()); // the parity now comes first
    const Output output = receive(datagrams, {2});
    QCOMPARE(output.reports, 3);
    QCOMPARE(output.recovered, 1);
}

// One loss more than the parity covers: that group cannot be rebuilt, and what cannot
// be rebuilt must not come out as a wrong packet either.
void TestReceivedFecPacket::tooManyLossesPassNothingWrong()
{
    const std::vector<Datagram> datagrams = protectedFrame(chunk * 8, 25);
    QCOMPARE(parityCount(datagrams), 1);
    const Output output = receive(datagrams, {3, 4});
    QCOMPARE(output.reports, 6);
    QCOMPARE(output.recovered, 0);
    for (const auto &entry : output.media)
        QCOMPARE(int(entry.second.size()), int(gen_fec_packet::header_size + chunk));
}

void TestReceivedFecPacket::refusesDamagedDatagrams_data()
{
    QTest::addColumn<int>("offset"); // byte of the parity datagram to change, or -1 to cut it
    QTest::addColumn<int>("value");

    QTest::newRow("cut inside the repair header") << -1 << 0;
    QTest::newRow("index not below the count") << 15 << 9;
    QTest::newRow("count of zero") << 16 << 0;
    QTest::newRow("covered count that does not fit") << 17 << 200;
    QTest::newRow("second RED block") << 12 << (0x80 | fec_type);
    QTest::newRow("rebuilt length beyond the repair data") << 18 << 0x7f;
    QTest::newRow("other RTP payload type") << 1 << 103;
}

// A lost media datagram and a damaged parity: nothing may be rebuilt from it, and the
// undamaged datagrams still come through.
void TestReceivedFecPacket::refusesDamagedDatagrams()
{
    QFETCH(int, offset);
    QFETCH(int, value);

    std::vector<Datagram> datagrams = protectedFrame(chunk * 4, 25);
    QCOMPARE(parityCount(datagrams), 1);
    Datagram &parity = datagrams.back();
    if (offset < 0)
        parity.resize(gen_fec_packet::header_size + 5);
    else
        parity[std::size_t(offset)] = static_cast<unsigned char>(value);
    const Output output = receive(datagrams, {1});
    QCOMPARE(output.reports, 3);
    QCOMPARE(output.recovered, 0);
}

KUVO_TEST_GUILESS_MAIN(TestReceivedFecPacket)
#include "tst_ReceivedFecPacket.moc"
