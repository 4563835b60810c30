#include "RecordedLesson.h"

#include "ManualMicrophone.h"
#include "courseware.h"

#include <QFile>
#include <QTest>

#include <memory>
#include <mutex>
#include <vector>

namespace {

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

std::vector<unsigned char> greyPicture(int grey)
{
    std::vector<unsigned char> argb(static_cast<std::size_t>(RecordedLesson::width) * RecordedLesson::height * 4);
    for (std::size_t i = 0; i < argb.size(); i += 4) {
        argb[i] = argb[i + 1] = argb[i + 2] = static_cast<unsigned char>(grey);
        argb[i + 3] = 255;
    }
    return argb;
}

} // namespace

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
    for (int step = 0; step < seconds * 1000 / stepMs; ++step) {
        microphone.advance(stepMs);
        std::vector<unsigned char> picture = greyPicture(greyOfStep(step));
        recorder->put_picture(picture.data(), width, height, 0);
        // Lets the encoder thread take the picture before the next one: the clock
        // is driven by hand, so nothing here waits for capture time.
        QTest::qWait(5);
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
