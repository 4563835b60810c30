#include "LinkFixture.h"
#include "ManualMicrophone.h"
#include "ManualSpeaker.h"
#include "OpusTone.h"
#include "ShippedProfiles.h"

#include "TestMain.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

// Two links through the fake MCU: the teacher publishes the microphone, the student
// hears the room audio. The microphone is a generated tone and the student's output a
// sink the test pulls, so what the student plays is checked as sound.
class TestRoomAudioOverMcu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(enterFolderWithShippedProfiles(m_folder)); }
    void studentHearsTeacherMicrophone();
    void lostDatagramsAreRepairedFromRedundancy();

private:
    QTemporaryDir m_folder;
};

namespace {

constexpr unsigned frameMs = 20;
constexpr std::size_t frameSamples = 48000 * frameMs / 1000;

short peakOf(const std::vector<short> &samples, std::size_t from, std::size_t to)
{
    short peak = 0;
    for (std::size_t i = from; i < to && i < samples.size(); ++i)
        peak = std::max<short>(peak, static_cast<short>(std::abs(samples[i])));
    return peak;
}

// Sound pulled at the pace of a device until it has started and then stayed silent
// for a while: the decoder plays what it has back to back, so the length of the sound
// counts the frames it was given.
std::vector<short> pullUntilQuiet(ManualSpeaker &speaker)
{
    std::vector<short> sound;
    int quietChunks = 0;
    for (int chunk = 0; chunk < 500 && quietChunks < 25; ++chunk) {
        const std::vector<short> block = speaker.pull(frameMs);
        const bool isQuiet = peakOf(block, 0, block.size()) < 500;
        QTest::qWait(frameMs);
        if (sound.empty() && isQuiet)
            continue;
        quietChunks = isQuiet ? quietChunks + 1 : 0;
        sound.insert(sound.end(), block.begin(), block.end());
    }
    return sound;
}

// The span from the first to the last loud sample, in samples.
std::size_t loudSpan(const std::vector<short> &sound)
{
    auto isLoud = [](short sample) { return std::abs(sample) >= 500; };
    auto first = std::find_if(sound.begin(), sound.end(), isLoud);
    auto last = std::find_if(sound.rbegin(), sound.rend(), isLoud);
    if (first == sound.end())
        return 0;
    return static_cast<std::size_t>(std::distance(first, last.base()));
}

} // namespace

// The teacher publishes the microphone, the student's room audio receiver opens its
// output and the MCU knows where to send the student's media; then the teacher speaks
// `frames` frames of the tone.
#define SPEAK_TO_ROOM(room, microphone, speaker, frames)                                       \
    QVERIFY((room).startServer());                                                              \
    JOIN(room, teacher, 91);                                                                    \
    JOIN(room, student, 92);                                                                    \
    const user_media_t microphoneStream{91, 2};                                                 \
    QCOMPARE(teacher->link->open_media(&microphoneStream), 0);                                  \
    QTRY_VERIFY_WITH_TIMEOUT((microphone).isOpen(), 5000);                                      \
    QTRY_VERIFY_WITH_TIMEOUT((speaker).isOpen(), 5000);                                         \
    QVERIFY((room).mcu.waitForMedia(92, -1, 5000)); /* the student's media address is known */ \
    for (int i = 0; i < (frames); ++i)                                                          \
        (microphone).advance(frameMs);                                                          \
    QVERIFY((room).mcu.waitForMedia(91, 2, 5000, (frames) - 5))

void TestRoomAudioOverMcu::studentHearsTeacherMicrophone()
{
    ManualMicrophone microphone(0);
    ManualSpeaker speaker;
    LinkFixture room;
    const int frames = 60;
    SPEAK_TO_ROOM(room, microphone, speaker, frames);
    // The receiver holds a start buffer of twenty frames, then hands on all it has.
    QTRY_VERIFY_WITH_TIMEOUT(peakOf(speaker.pull(frameMs), 0, frameSamples) > 2000, 5000);
    const int heardFrames = 30;
    const std::vector<short> sound = speaker.pull(heardFrames * frameMs);
    for (int n = 0; n < heardFrames; ++n)
        QVERIFY2(peakOf(sound, n * frameSamples, (n + 1) * frameSamples) > 2000, qPrintable(QString::number(n)));
    const double hz = frequencyOf(std::vector<float>(sound.begin(), sound.end()));
    QVERIFY2(std::abs(hz - ManualMicrophone::toneHz) < 10, qPrintable(QString::number(hz)));

    QCOMPARE(student->link->remote_audio_ctl_b(1), 1);
    QCOMPARE(peakOf(speaker.pull(5 * frameMs), 0, 5 * frameSamples), short{0});
    QCOMPARE(teacher->link->remote_audio_ctl_b(1), -1); // the teacher hears no room audio
}

// One datagram lost alone and two in a row: each comes back from the blocks of the
// datagrams after it, so the student plays every frame the teacher sent and the sound
// lasts exactly as long; one frame missing would cut it by 20 ms.
void TestRoomAudioOverMcu::lostDatagramsAreRepairedFromRedundancy()
{
    ManualMicrophone microphone(0);
    ManualSpeaker speaker;
    LinkFixture room;
    std::atomic<int> audioForwards{0};
    std::atomic<int> dropped{0};
    room.mcu.setMediaFilter([&](const MediaForward &datagram, MediaFault &fault) {
        if (datagram.payloadType != 2)
            return false;
        const int index = audioForwards++;
        fault = MediaFault{};
        fault.isDropped = index == 30 || index == 40 || index == 41;
        fault.isDuplicated = index == 35;
        dropped += fault.isDropped ? 1 : 0;
        return true;
    });
    const int frames = 60;
    SPEAK_TO_ROOM(room, microphone, speaker, frames);
    QTRY_COMPARE(audioForwards.load(), frames);
    QCOMPARE(dropped.load(), 3);
    const std::vector<short> sound = pullUntilQuiet(speaker);
    const std::size_t sent = static_cast<std::size_t>(audioForwards.load());
    const std::size_t span = loudSpan(sound);
    QVERIFY2(span + frameSamples / 2 > sent * frameSamples && span <= sent * frameSamples,
             qPrintable(QStringLiteral("%1 samples for %2 frames").arg(span).arg(sent)));
}

KUVO_TEST_GUILESS_MAIN(TestRoomAudioOverMcu)
#include "tst_RoomAudioOverMcu.moc"
