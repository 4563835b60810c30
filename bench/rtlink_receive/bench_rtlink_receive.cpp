// The receiving side of the real-time link: how much the parity receiver rebuilds at
// random loss against the best the parity scheme allows, datagrams a second through the
// media receiver and a video receiver (no decoding) against a plain receive loop on the
// same kind of socket, and glass-to-glass latency between two links through the fake MCU.
#include "fec_recovery.h"
#include "glass_latency.h"
#include "receive_throughput.h"

#include "vz8media.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Loss rounds over the ten-second stream per loss rate.
const int fec_rounds = 400;
const int throughput_datagrams = 120000;
const int throughput_runs = 3;
const int latency_frames = 75; // five seconds of the smallest profile

void print_fec()
{
    std::printf("FEC recovery (640x360 test camera, 10%% parity, %d rounds each):\n", fec_rounds);
    for (double loss : {1.0, 5.0, 10.0}) {
        const fec_figures f = measure_fec_recovery(loss, fec_rounds);
        const double rate = f.lost ? double(f.rebuilt) / double(f.lost) : 0;
        std::printf("  loss %4.1f%%: lost %6zu media datagrams, rebuilt %6zu = %5.1f%%; limit %5.1f%%; ratio %.3f\n",
                    loss, f.lost, f.rebuilt, rate * 100, f.limit * 100, f.limit > 0 ? rate / f.limit : 0);
    }
}

// The best of a few runs of each path, taken in turns, so that a busy moment of the
// machine does not decide the ratio.
void print_throughput()
{
    throughput_figures t{0, 0, true};
    for (int run = 0; run < throughput_runs; ++run) {
        const throughput_figures one = measure_receive_throughput(throughput_datagrams);
        t.plain_per_second = std::max(t.plain_per_second, one.plain_per_second);
        t.media_per_second = std::max(t.media_per_second, one.media_per_second);
        t.media_complete = t.media_complete && one.media_complete;
    }
    std::printf("Receive throughput (best of %d runs of %d datagrams of 1451 bytes, window 256):\n",
                throughput_runs, throughput_datagrams);
    std::printf("  plain receive loop:               %10.0f datagrams/s\n", t.plain_per_second);
    std::printf("  media_recv + video_rtp_recv:      %10.0f datagrams/s%s; ratio to plain %.3f\n",
                t.media_per_second, t.media_complete ? "" : " (stalled: datagrams lost)",
                t.plain_per_second > 0 ? t.media_per_second / t.plain_per_second : 0);
}

void print_latency()
{
    const latency_figures l = measure_glass_to_glass(latency_frames);
    if (!l.error.isEmpty()) {
        std::printf("Glass-to-glass latency: not measured: %s\n", qPrintable(l.error));
        return;
    }
    std::printf("Glass-to-glass latency (camera preview to remote picture, 320x240 at 15 fps, %d pictures):\n",
                l.frames);
    std::printf("  median %.0f ms, 90%% %.0f ms, max %.0f ms; median / frame period %.2f\n", l.median_ms,
                l.p90_ms, l.max_ms, l.median_ms / l.frame_period_ms);
}

// The link reads its profiles from the working folder.
bool enter_folder_with_profiles(QTemporaryDir &folder)
{
    return folder.isValid() && QFile::copy(SHIPPED_PROFILES, folder.filePath("videoparam.conf"))
        && QDir::setCurrent(folder.path());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!enter_folder_with_profiles(folder)) {
        std::fprintf(stderr, "bench_rtlink_receive: cannot prepare the working folder\n");
        return 1;
    }
    vz8media_init();
    print_fec();
    print_throughput();
    print_latency();
    vz8media_destroy();
    return 0;
}
