#include "RecordedLesson.h"

#include "ManualMicrophone.h"
#include "courseware.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int soundLagSteps = 3;

struct ProgressLog
{
    std::mutex mutex;
    QList<unsigned> reports;
};

void logProgress(unsigned seconds, void *user)
{
    auto *log = static_cast<ProgressLog *>(user);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->reports.append(seconds);
}

} // namespace

std::vector<unsigned char> RecordedLesson::greyPicture(int grey, int pictureWidth, int pictureHeight)
{
    std::vector<unsigned char> argb(static_cast<std::size_t>(pictureWidth) * pictureHeight * 4);
    for (std::size_t i = 0; i < argb.size(); i += 4) {
        argb[i] = argb[i + 1] = argb[i + 2] = static_cast<unsigned char>(grey);
        argb[i + 3] = 255;
    }
    return argb;
}

bool RecordedLesson::record(const QString &path, int seconds, std::uint32_t startTick)
{
    ManualMicrophone microphone(startTick);
    ProgressLog log;
    std::unique_ptr<courseware::courseware_record> recorder(courseware::courseware_record::create(
        QFile::encodeName(path).constData(), width, height, frameRate, logProgress, &log));
    if (!recorder)
        return false;
    if (!QTest::qWaitFor([&] { return microphone.isOpen(); }))
        return false;
    // The sound of a step arrives a few steps after its picture, as from a device that
    // buffers: the pictures, encoded on their own thread, then never come late to the
    // recorder, however slowly this machine encodes them.
    const int steps = seconds * 1000 / stepMs;
    for (int step = 0; step < steps; ++step) {
        microphone.advanceClock(stepMs);
        std::vector<unsigned char> picture = greyPicture(greyOfStep(step), width, height);
        recorder->put_picture(picture.data(), width, height, 0);
        if (step >= soundLagSteps)
            microphone.capture(stepMs);
        // Lets the encoder thread take the picture before the next one: the clock
        // is driven by hand, so nothing here waits for capture time.
        QTest::qWait(10);
    }
    // The device hands over the rest as it goes on capturing, still that late: sound
    // is stamped by when it arrives, so a flush at once would look like sound that
    // came before it was captured.
    for (int step = 0; step < std::min(steps, soundLagSteps); ++step) {
        microphone.advanceClock(stepMs);
        microphone.capture(stepMs);
    }
    recorder.reset();
    progress = log.reports;
    return true;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
