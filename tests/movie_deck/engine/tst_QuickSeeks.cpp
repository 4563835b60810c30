#include "MediaClips.h"
#include "RecordingPlayback.h"
#include "movie_deck.h"
#include "seek_trace.h"

#include "TestMain.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using record = RecordingPlayback::record;

bool reached(const record &r, unsigned second)
{
    return !r.progresses.empty() && r.progresses.back().current == second;
}

// Holds the reader before it applies a seek until the player thread has taken
// `commands` seek commands, so that a later seek meets the first one still pending
// however the threads are scheduled. Installed while it lives.
class SeekHold : public seek_trace
{
public:
    explicit SeekHold(std::size_t commands) : m_commands(commands) { seek_trace::install(this); }
    ~SeekHold() override { seek_trace::install(nullptr); }

    void seek_taken(bool accepted) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_taken.push_back(accepted);
        m_changed.notify_all();
    }

    void applying_seek() override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_taken.size() >= m_commands; });
    }

    // Whether each seek command taken so far was accepted.
    std::vector<bool> taken()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_taken;
    }

private:
    const std::size_t m_commands;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_taken;
};

} // namespace

// Seeks that follow each other faster than the reader can apply them.
class TestQuickSeeks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondQuickSeekIsLost();

private:
    MediaClips m_clips;
};

void TestQuickSeeks::initTestCase()
{
    // A key frame every 0.4 s: a seek lands on the key frame before its target.
    QVERIFY(!m_clips.movie("video.mp4", "160x120", 3, false, {"-g", "10"}).isEmpty());
}

// A seek that comes while the one before is still pending is lost: playing goes on
// from the first target, reported afresh.
void TestQuickSeeks::secondQuickSeekIsLost()
{
    SeekHold hold(2);
    RecordingPlayback recorder;
    auto player = recorder.makePlayer(m_clips.path("video.mp4"));
    QVERIFY(player);
    player->start();
    QVERIFY(recorder.waitFor([&](const record &r) { return reached(r, 1); }, 4000));
    const size_t framesBefore = recorder.snapshot().frames.size();
    player->seek(70);
    player->seek(10);
    QVERIFY(recorder.waitFor([&](const record &r) { return reached(r, 2); }, 3000));
    QVERIFY(recorder.waitForEnd(4000));
    QCOMPARE(hold.taken(), (std::vector<bool>{true, false}));
    // From 2.0 s a second of pictures is left (25); from 0.3 s it would be almost three.
    const size_t framesAfter = recorder.snapshot().frames.size() - framesBefore;
    QVERIFY2(framesAfter < 40, qPrintable(QString::number(framesAfter)));
}

KUVO_TEST_GUILESS_MAIN(TestQuickSeeks)
#include "tst_QuickSeeks.moc"
