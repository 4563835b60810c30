#include "ManualMicrophone.h"
#include "record_window.h"
#include "vz8sample_encode.h"

#include "TestMain.h"

#include <cmath>
#include <vector>

using namespace courseware;

namespace {

// The recorder's writer keeps this many records waiting before it writes the earliest.
constexpr std::size_t reorderWindowRecords = 20;
constexpr std::uint32_t soundPacketMs = 20;

// The recorder's path for both encoders, without its threads: every packet goes into
// the reorder window, and the writer takes the earliest once more than 20 wait.
struct Recording
{
    record_window window;
    std::vector<std::uint32_t> soundStamps;
    int soundTaken = 0;

    void add(std::uint8_t type, std::uint32_t timestamp, bool key)
    {
        const std::uint8_t payload[1] = {type};
        bool taken = window.add(type, timestamp, payload, sizeof payload, key);
        if (type == record_audio) {
            soundStamps.push_back(timestamp);
            soundTaken += taken ? 1 : 0;
        }
        media_record record;
        while (window.size() > reorderWindowRecords)
            window.take_earliest(record);
    }
};

void onSound(const unsigned char *, unsigned, unsigned timestamp, void *user)
{
    static_cast<Recording *>(user)->add(record_audio, timestamp, false);
}

} // namespace

class tst_recording_clock : public QObject
{
    Q_OBJECT
private slots:
    void soundStaysOnThePictureClock_data();
    void soundStaysOnThePictureClock();
};

void tst_recording_clock::soundStaysOnThePictureClock_data()
{
    QTest::addColumn<double>("deviceClockRate");
    // A device running fast is the sound clock's own table test; an hour of coding
    // here is for the usual case, a device that falls behind.
    QTest::newRow("sound device 200 ppm slow") << 0.9998;
}

// An hour of lesson, a picture every 100 ms stamped by the capture clock, and the
// microphone of a device whose clock runs off that one. Counting samples alone puts
// the sound 720 ms off the pictures by the end, well outside the reorder window.
void tst_recording_clock::soundStaysOnThePictureClock()
{
    QFETCH(double, deviceClockRate);
    constexpr std::uint32_t startTick = 0xFFF00000u; // the hour crosses the clock's wrap
    constexpr int stepMs = 100;
    constexpr int steps = 3600 * 1000 / stepMs;
    constexpr int keyFrameEvery = 20;
    ManualMicrophone microphone(startTick);
    microphone.setToneAmplitude(0);
    microphone.setDeviceClockRate(deviceClockRate);
    Recording recording;
    // A picture just before the microphone opens: its first packet, which the codec's
    // look-ahead starts a few ms early, comes after the key frame.
    recording.add(record_video, startTick - 20, true);
    vz8sample_encoder *encoder = vz8sample_encode_open(1, 16000, 8000, onSound, 0, &recording, false);
    QVERIFY(encoder);
    for (int step = 1; step <= steps; ++step) {
        microphone.advanceClock(stepMs);
        recording.add(record_video, ManualMicrophone::tick(), step % keyFrameEvery == 0);
        microphone.capture(stepMs);
    }
    vz8sample_encode_close(encoder);

    const std::vector<std::uint32_t> &stamps = recording.soundStamps;
    QVERIFY(stamps.size() > 179000);
    QCOMPARE(recording.soundTaken, static_cast<int>(stamps.size()));
    // Packet k begins 20k ms of device time after the first, which is 20k / rate ms
    // of the pictures' clock.
    QVERIFY(std::abs(static_cast<std::int32_t>(stamps.front() - startTick)) <= static_cast<int>(soundPacketMs));
    for (std::size_t k = 0; k < stamps.size(); ++k) {
        double expected = soundPacketMs * static_cast<double>(k) / deviceClockRate;
        double stamped = static_cast<std::uint32_t>(stamps[k] - stamps.front());
        QVERIFY2(std::abs(stamped - expected) <= soundPacketMs,
                 qPrintable(QString("packet %1 at %2 ms, captured at %3 ms").arg(k).arg(stamped).arg(expected)));
    }
}

KUVO_TEST_GUILESS_MAIN(tst_recording_clock)
#include "tst_recording_clock.moc"
