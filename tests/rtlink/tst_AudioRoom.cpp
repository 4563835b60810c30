/*
 * Runs the link's audio path in both directions with a generated tone in place of a real
 * microphone and a sink in place of a speaker. On the sending side the test advances the
 * microphone by hand and reads the resulting datagrams from a loopback socket, straight from
 * audio_sender or through media_publisher. On the receiving side it encodes the tone itself, drops
 * some datagrams, feeds the rest to audio_rtp_recv and measures the sound it pulls. The remaining
 * tests drive an offline rtlink for the decoder controls, the level meter and the device lists.
 */
#include "AudioDatagrams.h"
#include "ManualMicrophone.h"
#include "ManualSpeaker.h"
#include "OpusTone.h"
#include "RecordingCallbacks.h"

#include "audio_datagram.h"
#include "audio_rtp_recv.h"
#include "audio_sender.h"
#include "media_publisher.h"
#include "msg_header.h"
#include "record_volume.h"
#include "rtlink_p.h"
#include "udp_socket.h"
#include "vz8media.h"
#include "vz8sample_encode.h"

#include "TestMain.h"

#include <QtTest>

#include <algorithm>
#include <cstring>

using Datagram = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(std::vector<short>)

// The microphone side and the room audio side of a link: what the sender puts on the
// wire, what the receiver plays from it, the level meter and the audio device queries.
// The microphone is a generated 440 Hz tone and the output device a sink the test
// pulls, so every check is on real Opus sound without waiting for a device.
class TestAudioRoom : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the first test and cleanupTestCase() after the last, so one
    // initialisation of the media toolkit serves all of them.
    void initTestCase() { QCOMPARE(vz8media_init(), 0); }
    void cleanupTestCase() { vz8media_destroy(); }
    void senderRepeatsTwoEarlierFrames();
    void senderStartsAfreshAfterStop();
    void publisherStartsAndStopsMicrophone();
    void receiverRepairsAndPlaysTone();
    void linkForwardsDecoderControls();
    void peakToPeak_data();
    void peakToPeak();
    void levelMeterReportsUntilStopped();
    void deviceQueries();
};

namespace {

constexpr unsigned ownUserId = 4242;
// One Opus frame's length, used both to advance the microphone and as the expected timestamp step,
// so timestamps count milliseconds.
constexpr unsigned frameMs = 20;

// Every datagram that reached the socket; it stops once none came for a short while
// (the sender sends inside the test's own calls, so all of them are queued by then).
std::vector<Datagram> receiveAll(udp_socket &socket)
{
    std::vector<Datagram> datagrams;
    // Larger than the 1460 bytes the sender test allows, so a datagram that is too long arrives
    // uncut and fails the size check.
    std::uint8_t buffer[2048];
    while (socket.wait_readable(200) == udp_socket::wait_result::readable) {
        const long size = socket.receive(buffer, sizeof buffer);
        if (size > 0)
            datagrams.emplace_back(buffer, buffer + size);
    }
    return datagrams;
}

// `frame` must come from splitting this same datagram: its offset counts from the datagram's first
// byte and is not checked here.
Datagram bytesOf(const Datagram &datagram, const audio_frame_ref &frame)
{
    return Datagram(datagram.begin() + frame.offset, datagram.begin() + frame.offset + frame.length);
}

std::vector<float> asFloat(const std::vector<short> &samples, std::size_t count)
{
    return std::vector<float>(samples.begin(), samples.begin() + std::min(count, samples.size()));
}

// Looks at samples from `from` up to but not including `to`, cut to what exists. An empty range
// gives 0, the same as silence.
short peakOf(const std::vector<short> &samples, std::size_t from, std::size_t to)
{
    short peak = 0;
    for (std::size_t i = from; i < to && i < samples.size(); ++i)
        peak = std::max<short>(peak, static_cast<short>(std::abs(samples[i])));
    return peak;
}

// Opus frames of the test tone, as the microphone encoder makes them for the link.
std::vector<SentAudioFrame> toneFrames(int count)
{
    OpusPackets packets;
    ManualMicrophone microphone(0);
    vz8sample_encoder *encoder = vz8sample_encode_open(2, 96000, 48000, collectPacket, 0, &packets, true);
    // Allows five steps more than frames wanted, since a step need not complete a packet. If that
    // is still too few the list comes out short, so the caller checks its size.
    for (int i = 0; i < count + 5 && packets.count() < static_cast<std::size_t>(count); ++i)
        microphone.advance(frameMs);
    vz8sample_encode_close(encoder);
    std::vector<SentAudioFrame> frames;
    for (std::size_t n = 0; n < packets.packets.size() && frames.size() < static_cast<std::size_t>(count); ++n)
        frames.push_back({static_cast<std::uint16_t>(n), packets.timestamps[n], packets.packets[n]});
    return frames;
}

// Hands the link a command as if it had come from the MCU: the fields go big-endian into the
// payload, whose size goes into the header. No socket is involved.
void dispatch(rtlink &link, std::uint32_t command, std::initializer_list<std::uint32_t> fields)
{
    std::vector<std::uint8_t> payload;
    for (std::uint32_t field : fields) {
        std::uint8_t bytes[4];
        byte_order::put_be32(bytes, field);
        payload.insert(payload.end(), bytes, bytes + 4);
    }
    msg_header header{0, static_cast<std::uint16_t>(payload.size()), command};
    link.dispatch(header, payload.data());
}

} // namespace

// Checks each datagram against the frames of the datagrams before it: a block that
// repeated the wrong frame, or numbers that drifted, would not match what was sent.
void TestAudioRoom::senderRepeatsTwoEarlierFrames()
{
    ManualMicrophone microphone(0xFFFFFFF0u); // the timestamps cross the clock's wrap
    udp_socket mcu;
    QVERIFY(mcu.bind_to("127.0.0.1", 0));
    audio_sender sender(2, 96000, 0);
    QCOMPARE(sender.start("127.0.0.1", mcu.local_port(), ownUserId), 0);
    // A second start on a running sender also succeeds, and must not begin a second stream: the
    // numbers checked below still run 0, 1, 2 without a repeat.
    QCOMPARE(sender.start("127.0.0.1", mcu.local_port(), ownUserId), 0);
    for (int i = 0; i < 30; ++i)
        microphone.advance(frameMs);
    const std::vector<Datagram> datagrams = receiveAll(mcu);
    // 30 steps may give two datagrams fewer, for sound the encoder has not yet turned into a
    // packet.
    QVERIFY2(datagrams.size() >= 28, qPrintable(QString::number(datagrams.size())));

    std::vector<Datagram> sentFrames;
    std::vector<std::uint32_t> stamps;
    for (std::size_t n = 0; n < datagrams.size(); ++n) {
        const Datagram &datagram = datagrams[n];
        QCOMPARE(datagram[0], std::uint8_t{0x90});
        QCOMPARE(datagram[1], std::uint8_t{0x82});
        QCOMPARE(byte_order::get_be16(&datagram[2]), static_cast<std::uint16_t>(n));
        QCOMPARE(byte_order::get_be32(&datagram[8]), ownUserId);
        QVERIFY(datagram.size() <= 1460);
        const std::vector<audio_frame_ref> frames = split_audio_datagram(datagram.data(), static_cast<int>(datagram.size()));
        // The first datagram has nothing to repeat, the second has one frame, and from the third
        // on there are two.
        const std::size_t blocks = std::min<std::size_t>(n, 2);
        QCOMPARE(frames.size(), blocks + 1);
        // 12 header bytes and the 2-byte length of the current frame; a block adds 8 bytes of its
        // own header below. The exact match at the end rules out stray bytes.
        std::size_t expectedSize = 14 + frames[0].length;
        for (std::size_t k = 1; k <= blocks; ++k) {
            // For n = 5 there are two blocks: k = 1 gives frame 3 and k = 2 gives frame 4. For n =
            // 1 the single block is frame 0.
            const std::size_t earlier = n - blocks + k - 1; // the older first
            QCOMPARE(frames[k].sequence, static_cast<std::uint16_t>(earlier));
            QCOMPARE(frames[k].timestamp, stamps[earlier]);
            QVERIFY(bytesOf(datagram, frames[k]) == sentFrames[earlier]);
            expectedSize += 8 + frames[k].length;
        }
        QCOMPARE(datagram.size(), expectedSize);
        // Recorded after the block checks, so these compare with earlier datagrams; the step check
        // below needs the new stamp in place.
        stamps.push_back(frames[0].timestamp);
        sentFrames.push_back(bytesOf(datagram, frames[0]));
        // Unsigned subtraction keeps the step right across the wrap: 4 - 0xFFFFFFF0 is 20.
        if (n > 0)
            QCOMPARE(stamps[n] - stamps[n - 1], frameMs);
    }
    const double hz = frequencyOf(decodeOpus(sentFrames));
    QVERIFY2(std::abs(hz - ManualMicrophone::toneHz) < 10, qPrintable(QString::number(hz)));
}

void TestAudioRoom::senderStartsAfreshAfterStop()
{
    ManualMicrophone microphone(0);
    udp_socket mcu;
    QVERIFY(mcu.bind_to("127.0.0.1", 0));
    audio_sender sender(2, 96000, 0);
    QCOMPARE(sender.start("127.0.0.1", mcu.local_port(), ownUserId), 0);
    for (int i = 0; i < 6; ++i)
        microphone.advance(frameMs);
    sender.stop();
    QVERIFY(!microphone.isOpen());
    // Also empties the socket, so that `again` below holds datagrams of the second run alone.
    QVERIFY(receiveAll(mcu).size() >= 4);

    QCOMPARE(sender.start("127.0.0.1", mcu.local_port(), ownUserId), 0);
    for (int i = 0; i < 6; ++i)
        microphone.advance(frameMs);
    const std::vector<Datagram> again = receiveAll(mcu);
    QVERIFY(again.size() >= 2);
    // Number 0 and a size with no room for a block show that neither the count nor the old frames
    // outlived the stop; the second datagram then repeats one frame.
    QCOMPARE(byte_order::get_be16(&again[0][2]), std::uint16_t{0});
    QCOMPARE(again[0].size(), std::size_t{14} + byte_order::get_be16(&again[0][12]));
    QCOMPARE(split_audio_datagram(again[1].data(), static_cast<int>(again[1].size())).size(), std::size_t{2});

    // With no microphone to open, start() must report the failure, and the loop switch has nothing
    // to act on.
    microphone.setOpenable(false);
    audio_sender failing(2, 96000, 0);
    QCOMPARE(failing.start("127.0.0.1", mcu.local_port(), ownUserId), -1);
    QCOMPARE(failing.set_audio_loop(true), -1);
}

void TestAudioRoom::publisherStartsAndStopsMicrophone()
{
    ManualMicrophone microphone(0);
    udp_socket mcu;
    QVERIFY(mcu.bind_to("127.0.0.1", 0));
    media_publisher publisher(nullptr, nullptr, ownUserId);
    // Refused as long as no microphone is published; the same call succeeds after start() and
    // fails again after stop(2).
    QCOMPARE(publisher.set_audio_loop(true), -1);
    // start() takes no port, so the sender's port has to be set beforehand.
    publisher.set_audio_params(2, 96000, mcu.local_port());
    QCOMPARE(publisher.start("127.0.0.1", 2), 0);
    // Unlike audio_sender, the publisher refuses a type that is already running, and the first
    // start stays in force.
    QCOMPARE(publisher.start("127.0.0.1", 2), -1);
    QCOMPARE(publisher.published_types(), 2);
    QCOMPARE(publisher.set_audio_loop(true), 0);
    QCOMPARE(publisher.set_audio_loop(false), 0);
    // 2400 samples for two channels are 4800 values, 50 ms at 48000 Hz. They are silent, and the
    // microphone's datagrams must keep coming after they are added.
    std::vector<short> music(4800, 0);
    publisher.add_pcm(music.data(), 2400, 2, 48000);
    for (int i = 0; i < 8; ++i)
        microphone.advance(frameMs);
    const std::vector<Datagram> datagrams = receiveAll(mcu);
    QVERIFY(datagrams.size() >= 6);
    QCOMPARE(byte_order::get_be32(&datagrams.back()[8]), ownUserId);

    publisher.stop(2);
    QVERIFY(!microphone.isOpen());
    QCOMPARE(publisher.published_types(), 0);
    QCOMPARE(publisher.set_audio_loop(true), -1);
    publisher.add_pcm(music.data(), 2400, 2, 48000); // no sender: nothing happens
}

// Frame 25 is lost alone and 30 and 31 together: both come back from the blocks of
// the datagrams after them. Sound that ended a frame early, or a silent stretch,
// would show a frame that was not played.
void TestAudioRoom::receiverRepairsAndPlaysTone()
{
    const int count = 60;
    const std::vector<SentAudioFrame> frames = toneFrames(count);
    QCOMPARE(frames.size(), std::size_t{count});
    // Declared before the receiver, so it is destroyed after it and outlives the playing.
    ManualSpeaker speaker;
    audio_rtp_recv receiver(0);
    QVERIFY(receiver.is_playing());
    QCOMPARE(speaker.openedIndex(), 0);

    const int played = 40;
    for (int n = 0; n < played; ++n) {
        if (n == 25 || n == 30 || n == 31)
            continue;
        const Datagram datagram = audioDatagram(frames, static_cast<std::size_t>(n));
        audio_rtp_recv::on_packet(make_media_packet(datagram.data(), static_cast<int>(datagram.size())), &receiver);
    }
    // 37 datagrams were fed but 40 frames must play, the three repaired ones included. The macro
    // keeps checking until the count is reached or its time runs out.
    QTRY_COMPARE(receiver.played_frames(), unsigned(played));
    // 48000 * 20 / 1000 = 960 samples, so frame n covers 960 n up to 960 (n + 1).
    const std::size_t frameSamples = 48000 * frameMs / 1000;
    // 40 frames are 800 ms; the 100 ms pulled beyond them must be pure silence, as checked below.
    const std::vector<short> sound = speaker.pull(played * frameMs + 100);
    const double hz = frequencyOf(asFloat(sound, played * frameSamples));
    QVERIFY2(std::abs(hz - ManualMicrophone::toneHz) < 10, qPrintable(QString::number(hz)));
    // The first five frames, 100 ms, are left out, so a quieter start of the decoded tone does not
    // count. A lost frame that was not repaired would fall below 2000.
    for (int n = 5; n < played; ++n)
        QVERIFY2(peakOf(sound, n * frameSamples, (n + 1) * frameSamples) > 2000, qPrintable(QString::number(n)));
    QCOMPARE(peakOf(sound, played * frameSamples, sound.size()), short{0});

    // An accepted control returns its value. The refused 101 must leave 50 in force, because the
    // half-volume check below relies on it.
    QCOMPARE(receiver.decoder_control(audio_rtp_recv::control_volume, 50), 50);
    QCOMPARE(receiver.decoder_control(audio_rtp_recv::control_volume, 101), -1);
    for (int n = played; n < count; ++n) {
        const Datagram datagram = audioDatagram(frames, static_cast<std::size_t>(n));
        audio_rtp_recv::on_packet(make_media_packet(datagram.data(), static_cast<int>(datagram.size())), &receiver);
    }
    QTRY_COMPARE(receiver.played_frames(), unsigned(count));
    const short fullPeak = peakOf(sound, 5 * frameSamples, played * frameSamples);
    // Takes 10 of the 20 new frames and leaves the other ten for the mute check, so that silence
    // there does not come from an empty queue.
    const short halfPeak = peakOf(speaker.pull(10 * frameMs), 0, 10 * frameSamples);
    QVERIFY2(halfPeak > fullPeak * 4 / 10 && halfPeak < fullPeak * 6 / 10,
             qPrintable(QStringLiteral("%1 of %2").arg(halfPeak).arg(fullPeak)));
    // Set after all 60 frames were counted as played, so muting has to act on sound already
    // waiting for the output. The refused value 2 must not lift it.
    QCOMPARE(receiver.decoder_control(audio_rtp_recv::control_mute, 1), 1);
    QCOMPARE(receiver.decoder_control(audio_rtp_recv::control_mute, 2), -1);
    QCOMPARE(peakOf(speaker.pull(10 * frameMs), 0, 10 * frameSamples), short{0});
}

void TestAudioRoom::linkForwardsDecoderControls()
{
    ManualSpeaker speaker;
    RecordingCallbacks callbacks;
    rtlink link(&callbacks, 1, 77, "127.0.0.1", 9, rtlink::start_mode::offline);
    // Until the room audio starts there is no decoder to control, so the link answers -1;
    // afterwards it passes on the value the decoder accepted.
    QCOMPARE(link.remote_audio_ctl_a(30), -1);
    dispatch(link, 19, {5, 2}); // the MCU starts the room audio
    QVERIFY(speaker.isOpen());
    QCOMPARE(link.remote_audio_ctl_a(30), 30);
    QCOMPARE(link.remote_audio_ctl_b(1), 1);
    QCOMPARE(link.remote_audio_ctl_b(0), 0);
    QCOMPARE(link.set_audio_loop(true), -1); // no microphone published
}

void TestAudioRoom::peakToPeak_data()
{
    QTest::addColumn<std::vector<short>>("samples");
    QTest::addColumn<int>("level");
    QTest::newRow("empty") << std::vector<short>{} << 0;
    QTest::newRow("silence") << std::vector<short>(480, 0) << 0;
    QTest::newRow("one value") << std::vector<short>{1234} << 0;
    QTest::newRow("across zero") << std::vector<short>{-5, 3, 10} << 15;
    // 32767 - (-32768) = 65535 does not fit a signed 16-bit result.
    QTest::newRow("full scale") << std::vector<short>{32767, 0, -32768} << 65535;
}

void TestAudioRoom::peakToPeak()
{
    QFETCH(std::vector<short>, samples);
    QFETCH(int, level);
    // The braces make the compiler reject a result type that `int` could not hold in full.
    QCOMPARE(int{pcm_peak_to_peak(samples.data(), samples.size())}, level);
}

// A failed start after a running meter must leave no meter behind: a level after it
// would come from the old one.
void TestAudioRoom::levelMeterReportsUntilStopped()
{
    ManualMicrophone microphone(0);
    RecordingCallbacks callbacks;
    rtlink link(&callbacks, 1, 77, "127.0.0.1", 9, rtlink::start_mode::offline);
    QCOMPARE(link.start_mic_level(0), 0);
    // 10 ms hold 4.4 periods of the 440 Hz tone, so both its highest and lowest points occur and
    // one level is reported.
    microphone.advance(10);
    const QStringList levels = callbacks.matching("mic_level");
    QCOMPARE(levels.size(), 1);
    // Takes the number out of the recorded call: "mic_level(15990)" gives "15990)" after the
    // bracket, and chopped(1) drops the last character.
    const int level = levels.first().section('(', 1).chopped(1).toInt();
    QVERIFY2(level > 15800 && level <= 16000, qPrintable(levels.first())); // the tone spans +-8000

    link.stop_mic_level();
    QVERIFY(!microphone.isOpen());
    QCOMPARE(link.start_mic_level(0), 0);
    QCOMPARE(link.start_mic_level(7), -1);
    QVERIFY(!microphone.isOpen());
    microphone.advance(10);
    // Still the one level from the first run: the restarted meter got no sound before the failed
    // start ended it.
    QCOMPARE(callbacks.matching("mic_level").size(), 1);
}

void TestAudioRoom::deviceQueries()
{
    RecordingCallbacks callbacks;
    rtlink link(&callbacks, 1, 77, "127.0.0.1", 9, rtlink::start_mode::offline);
    // No generated devices are set up here, so the limits below come from the reported counts and
    // not from fixed numbers.
    QVERIFY(link.get_device_count(2) >= 1);
    char name[64] = {};
    QCOMPARE(link.get_device_name(2, 0, name, sizeof name), 0);
    QVERIFY(std::strlen(name) > 0);
    // Filled with 'x' so that a missing terminator would show. A name that is too long is cut to
    // three characters plus the terminator and still counts as success.
    char shortName[4] = {'x', 'x', 'x', 'x'};
    QCOMPARE(link.get_device_name(2, 0, shortName, sizeof shortName), 0);
    QCOMPARE(std::strlen(shortName), std::size_t{3});
    QCOMPARE(link.get_device_name(2, link.get_device_count(2), name, sizeof name), -1);
    QCOMPARE(link.get_device_count(3), 0);
    QCOMPARE(link.get_device_name(3, 0, name, sizeof name), -1);

    const int speakers = link.get_speaker_count();
    QVERIFY(speakers >= 1);
    QCOMPARE(link.get_speaker_name(0, name, sizeof name), 0);
    QCOMPARE(link.get_speaker_name(speakers, name, sizeof name), -1);
    QCOMPARE(link.select_speaker(-1), -1);
    // Valid indexes run from 0 to the count minus one, so the count itself is refused and the last
    // speaker accepted.
    QCOMPARE(link.select_speaker(speakers), -1);
    QCOMPARE(link.select_speaker(speakers - 1), 0);
}

KUVO_TEST_GUILESS_MAIN(TestAudioRoom)
#include "tst_AudioRoom.moc"
