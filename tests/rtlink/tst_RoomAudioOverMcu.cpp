#include "LinkFixture.h"
#include "ManualMicrophone.h"
#include "ManualSpeaker.h"
#include "OpusTone.h"
#include "ShippedProfiles.h"

#include "TestMain.h"

#include <algorithm>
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

} // namespace

void TestRoomAudioOverMcu::studentHearsTeacherMicrophone()
{
    ManualMicrophone microphone(0);
    ManualSpeaker speaker;
    LinkFixture room;
    QVERIFY(room.startServer());
    JOIN(room, teacher, 91);
    JOIN(room, student, 92);
    const user_media_t microphoneStream{91, 2};
    QCOMPARE(teacher->link->open_media(&microphoneStream), 0);
    QTRY_VERIFY_WITH_TIMEOUT(microphone.isOpen(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(speaker.isOpen(), 5000); // the student's room audio receiver

    const int frames = 60;
    for (int i = 0; i < frames; ++i)
        microphone.advance(frameMs);
    QVERIFY(room.mcu.waitForMedia(91, 2, 5000, frames - 5));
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

KUVO_TEST_GUILESS_MAIN(TestRoomAudioOverMcu)
#include "tst_RoomAudioOverMcu.moc"
