// Throughput and latency of the media file player on a 1080p H.264 clip.
//
// - decode and convert: the engine's reader, decoder thread, picture ring and RGB
//   conversion run unpaced over every picture of the clip (opening included), against
//   the ffmpeg tool only decoding the same clip (`-f null`, no conversion) on this
//   machine in the same run (ratio of times: what the conversion and the engine cost
//   on top of decoding);
// - first picture: from start() to the first video_data call of a player;
// - seek: from seek() while playing to the first progress report of the new second.

#include "context_events.h"
#include "movie_deck.h"
#include "play_context.h"
#include "rgb_converter.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using steady = std::chrono::steady_clock;

constexpr int kClipSeconds = 10;
constexpr int kClipFrames = kClipSeconds * 25;
constexpr int kRounds = 3;
constexpr int kLatencyRounds = 5;

double seconds_since(steady::time_point start)
{
    return std::chrono::duration<double>(steady::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool run(const std::string &command)
{
    return std::system(command.c_str()) == 0;
}

// The engine reports nothing we need here: pictures are taken from its ring directly.
class quiet_events : public context_events
{
public:
    void on_frame(unsigned char *, int, int, std::int64_t) override {}
    void on_total(std::int64_t) override {}
    void on_progress(int) override {}
    void on_end() override {}
    void on_picture_waiting() override {}
    void on_level(unsigned short) override {}
    void on_samples(const unsigned char *, int, int, int) override {}
};

// Seconds for the engine to decode and convert every picture of the clip.
double engine_decode_seconds(const std::string &clip)
{
    quiet_events events;
    const auto start = steady::now();
    auto context = play_context::open(clip, std::string(), 0, events);
    if (!context)
        return -1;
    context->devices.open(true); // the clip has no sound: no device to start
    // The ring is closed until the reading thread has opened the video stream.
    while (!context->has_video()) {
        if (seconds_since(start) > 10)
            return -1;
        usleep(200);
    }
    rgb_converter converter;
    int converted = 0;
    while (converted < kClipFrames) {
        frame_entry *picture = context->pictures.peek_readable();
        if (!picture || !converter.convert(*picture->frame)) {
            std::fprintf(stderr, "picture %d: %s\n", converted, picture ? "not converted" : "none");
            return -1;
        }
        context->pictures.next();
        ++converted;
    }
    return seconds_since(start);
}

// The tool's own measure of its decoding loop (its -benchmark real time), so its
// process start does not count against it.
double tool_decode_seconds(const std::string &clip)
{
    const std::string command = "ffmpeg -nostdin -benchmark -i '" + clip + "' -f null - 2>&1";
    FILE *output = popen(command.c_str(), "r");
    if (!output)
        return -1;
    double seconds = -1;
    char line[512];
    while (std::fgets(line, sizeof line, output)) {
        if (const char *rtime = std::strstr(line, "rtime="))
            seconds = std::atof(rtime + 6);
    }
    return pclose(output) == 0 ? seconds : -1;
}

// Waits for the player's first picture and for a progress report of a given second.
class timing_playback : public _video_play
{
public:
    void play_progress(unsigned current, unsigned) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastSecond = int(current);
        m_changed.notify_all();
    }
    void video_data(unsigned char *, int, int) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_frames;
        m_changed.notify_all();
    }
    void voice_energy(unsigned short) override {}
    void voice_data(const unsigned char *, int, int, int) override {}

    bool wait_frame()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_frames > 0; });
    }
    bool wait_second(int second)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_lastSecond == second; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_frames = 0;
    int m_lastSecond = -1;
};

// Milliseconds to the first picture and for a seek to half the clip, for one player.
bool player_latency(const std::string &clip, double &firstFrameMs, double &seekMs)
{
    timing_playback playback;
    movie_deck *player = movie_deck::create(clip.c_str(), &playback, 0);
    if (!player)
        return false;
    const auto started = steady::now();
    player->start();
    const bool gotFrame = playback.wait_frame();
    firstFrameMs = seconds_since(started) * 1000;
    const auto seeked = steady::now();
    player->seek(50);
    const bool landed = gotFrame && playback.wait_second(kClipSeconds / 2);
    seekMs = seconds_since(seeked) * 1000;
    delete player;
    return landed;
}

} // namespace

int main()
{
    char folder[] = "/tmp/bench_movie_deck_XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string clip = std::string(folder) + "/clip1080.mp4";
    std::printf("making a %d s 1920x1080 H.264 clip...\n", kClipSeconds);
    if (!run("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=1920x1080:rate=25:duration="
             + std::to_string(kClipSeconds) + " -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 50 '" + clip + "'"))
        return 1;

    std::vector<double> engine, tool;
    for (int round = 0; round < kRounds; ++round) {
        engine.push_back(engine_decode_seconds(clip));
        tool.push_back(tool_decode_seconds(clip));
    }
    const double engineSeconds = median(engine);
    const double toolSeconds = median(tool);
    if (engineSeconds <= 0 || toolSeconds <= 0) {
        std::fprintf(stderr, "decoding failed: engine %.3f s, tool %.3f s\n", engineSeconds, toolSeconds);
        return 1;
    }
    std::printf("decode+convert 1080p: engine %.0f fps, decoding alone (ffmpeg tool) %.0f fps, "
                "time ratio engine/decoding alone %.2f\n",
                kClipFrames / engineSeconds, kClipFrames / toolSeconds, engineSeconds / toolSeconds);

    std::vector<double> firstFrame, seek;
    for (int round = 0; round < kLatencyRounds; ++round) {
        double firstMs = 0, seekMs = 0;
        if (!player_latency(clip, firstMs, seekMs)) {
            std::fprintf(stderr, "the player showed no picture or did not land after the seek\n");
            return 1;
        }
        firstFrame.push_back(firstMs);
        seek.push_back(seekMs);
    }
    std::printf("first picture after start: %.1f ms (median of %d)\n", median(firstFrame), kLatencyRounds);
    std::printf("seek to 50%% while playing, to its progress report: %.1f ms (median of %d)\n", median(seek),
                kLatencyRounds);
    std::printf("first picture / one frame at 25 fps: %.2f\n", median(firstFrame) / 40.0);

    std::remove(clip.c_str());
    rmdir(folder);
    return 0;
}
