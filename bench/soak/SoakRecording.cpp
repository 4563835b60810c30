#include "SoakRecording.h"

#include "courseware.h"
#include "tape_reader.h"

#include <QFile>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

// Counts the pictures of a replay and notes its progress; called on the player's threads.
class ReplayWatch : public video_play
{
public:
    void play_progress(unsigned current, unsigned total) override
    {
        m_current = current;
        m_total = total;
    }
    void video_data(unsigned char *bgr24, int, int) override
    {
        courseware::courseware_play::delete_video_data(bgr24);
        ++m_pictures;
    }
    std::atomic<int> m_pictures{0};
    std::atomic<unsigned> m_current{0}, m_total{0};
};

constexpr int kReplayWaitMs = 30000;
constexpr int kSeekWaitMs = 3000;
// The player's last progress may fall short of the duration by the records after the
// last picture (sound, the board's last seconds).
constexpr unsigned kEndSlackSeconds = 6;

// Every record from the first to the last, as the player's reader walks them.
bool walkRecords(const QString &path, RecordingFigures &figures)
{
    courseware::tape_reader reader;
    if (!reader.open(QFile::encodeName(path).constData()) || !reader.rewind_to_records())
        return false;
    figures.headerSeconds = reader.duration();
    courseware::record_header header;
    std::uint32_t first = 0, last = 0;
    while (reader.next_header(header)) {
        if (figures.records++ == 0)
            first = header.timestamp;
        last = header.timestamp;
        figures.keyFrames += header.sub == 1 ? 1 : 0;
        if (!reader.skip_payload(header))
            break;
    }
    figures.spanSeconds = (last - first) / 1000.0;
    return figures.records > 0;
}

} // namespace

RecordingFigures readRecording(const QString &path)
{
    RecordingFigures figures;
    if (!walkRecords(path, figures)) {
        figures.error = "the lesson file cannot be read";
        return figures;
    }
    ReplayWatch watch;
    std::unique_ptr<courseware::courseware_play> replay(
        courseware::courseware_play::create(QFile::encodeName(path).constData(), &watch, 0));
    if (!replay) {
        figures.error = "the player refused the file";
        return figures;
    }
    replay->start();
    if (!QTest::qWaitFor([&] { return watch.m_pictures >= 5; }, kReplayWaitMs))
        figures.error = "no pictures at the start";
    figures.picturesAtStart = watch.m_pictures;
    // A seek lands on a key frame at or after its target: near the end there may be none,
    // so the target steps back until the player goes on from there.
    for (int percent = 99; percent >= 80; --percent) {
        replay->seek(percent);
        const unsigned target = watch.m_total * unsigned(percent) / 100;
        if (QTest::qWaitFor([&] { return watch.m_total > 0 && watch.m_current + 2 >= target; }, kSeekWaitMs))
            break;
    }
    auto isAtEnd = [&] { return watch.m_total > 0 && watch.m_current + kEndSlackSeconds >= watch.m_total; };
    (void)QTest::qWaitFor(isAtEnd, kReplayWaitMs);
    figures.endProgress = watch.m_current;
    figures.endTotal = watch.m_total;
    if (figures.error.isEmpty() && !isAtEnd())
        figures.error = "the replay did not reach the end";
    replay.reset();
    return figures;
}
