// The receiving side of the real-time link: how much the parity receiver rebuilds at
// random loss against the best the parity scheme allows, datagrams a second through the
// media receiver and a video receiver (no decoding) against a plain receive loop on the
// same kind of socket, glass-to-glass latency between two links through the fake MCU in
// the smallest profile and at 1280x720, 30 fps (on free cores, and on two cores with no,
// one and two busy loops on them), the latency of six 640x360 cameras at a student on
// two cores with and without the busy loop, and the processor time a student takes for
// six cameras against one.
#include "busy_cores.h"
#include "fec_recovery.h"
#include "glass_latency.h"
#include "receive_throughput.h"
#include "viewer_cpu.h"

#include "vz8media.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Loss rounds over the ten-second stream per loss rate.
const int fec_rounds = 400;
const int throughput_datagrams = 120000;
const int throughput_runs = 3;
const int latency_frames = 75; // five seconds of the smallest profile
const int pressure_seconds = 30;
// The processor is short when the pictures of the busy run miss these.
const double goal_p90_ms = 200, goal_max_ms = 400;
// The first big profile, which a teacher alone in video mode 1 sends; made 30 fps here.
const int big_width = 1280, big_height = 720, big_fps = 30;
const int viewer_seconds = 5;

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

void print_latency_line(const char *what, const latency_figures &l, double fps)
{
    if (!l.error.isEmpty()) {
        std::printf("  %s: not measured: %s\n", what, qPrintable(l.error));
        return;
    }
    std::printf("  %s, %d pictures: median %.0f ms, 90%% %.0f ms, max %.0f ms; median / frame period %.2f\n", what,
                l.frames, l.median_ms, l.p90_ms, l.max_ms, l.median_ms * fps / 1000);
}

void print_latency()
{
    std::printf("Glass-to-glass latency (camera capture and encoding to the remote picture):\n");
    print_latency_line("320x240 at 15 fps", measure_glass_to_glass(latency_frames), 15);
}

QString goal_verdict(double p90_ms, double max_ms)
{
    return p90_ms <= goal_p90_ms && max_ms <= goal_max_ms ? "met" : "NOT met";
}

// The big camera on free cores, then on two cores without and with a busy loop beside it,
// and with both cores busy: where the encoder cannot keep up, its queue fills and the
// delivered frame rate shows the pictures it drops; the size stays the camera's.
void print_pressure(busy_cores &cores)
{
    std::printf("Camera 1280x720 at 30 fps to the remote picture, %d s each; free cores are %s, two cores %s:\n",
                pressure_seconds, qPrintable(cores.all()), qPrintable(cores.pair()));
    const latency_figures free_cores = measure_glass_to_glass_big(pressure_seconds);
    cores.pin();
    const latency_figures two_cores = measure_glass_to_glass_big(pressure_seconds);
    cores.start_busy_loop();
    const latency_figures one_free = measure_glass_to_glass_big(pressure_seconds);
    cores.stop_busy_loop();
    cores.start_busy_loop(2);
    const latency_figures both_busy = measure_glass_to_glass_big(pressure_seconds);
    cores.stop_busy_loop();
    cores.unpin();
    const latency_figures *runs[] = {&free_cores, &two_cores, &one_free, &both_busy};
    std::printf("  %-24s %18s %18s %18s %18s\n", "", "free cores", "two cores", "two cores, 1 busy",
                "two cores, 2 busy");
    auto row = [&](const char *what, auto value) {
        std::printf("  %-24s", what);
        for (const latency_figures *run : runs)
            std::printf(" %18s", run->error.isEmpty() ? qPrintable(value(*run)) : "not measured");
        std::printf("\n");
    };
    row("pictures", [](const latency_figures &l) { return QString::number(l.frames); });
    row("median ms", [](const latency_figures &l) { return QString::number(l.median_ms, 'f', 0); });
    row("90% ms", [](const latency_figures &l) { return QString::number(l.p90_ms, 'f', 0); });
    row("max ms", [](const latency_figures &l) { return QString::number(l.max_ms, 'f', 0); });
    row("delivered fps", [](const latency_figures &l) { return QString::number(l.delivered_fps, 'f', 1); });
    for (const latency_figures *run : runs) {
        if (!run->error.isEmpty())
            std::printf("  not measured: %s\n", qPrintable(run->error));
    }
    std::printf("  fps by 5 s:  free [%s]; two cores [%s]; one busy [%s]; two busy [%s]\n",
                qPrintable(free_cores.fps_by_slice), qPrintable(two_cores.fps_by_slice),
                qPrintable(one_free.fps_by_slice), qPrintable(both_busy.fps_by_slice));
    std::printf("  widths:      free [%s]; two cores [%s]; one busy [%s]; two busy [%s]\n", qPrintable(free_cores.sizes),
                qPrintable(two_cores.sizes), qPrintable(one_free.sizes), qPrintable(both_busy.sizes));
    std::printf("  goal with one core busy (90%% <= %.0f ms, max <= %.0f ms): %s; with both busy: %s\n", goal_p90_ms,
                goal_max_ms, qPrintable(goal_verdict(one_free.p90_ms, one_free.max_ms)),
                qPrintable(goal_verdict(both_busy.p90_ms, both_busy.max_ms)));
}

// Six cameras from a process on the other cores to a student on the two cores.
void print_six_streams(busy_cores &cores)
{
    std::printf("Student receiving six 640x360 cameras at 15 fps on cores %s, %d s each (senders on %s):\n",
                qPrintable(cores.pair()), pressure_seconds, qPrintable(cores.others().isEmpty() ? "the same" : cores.others()));
    viewer_setup setup;
    setup.streams = 6;
    setup.seconds = pressure_seconds;
    setup.isNumbered = true;
    setup.viewer_cores = cores.pair();
    setup.sender_cores = cores.others();
    for (bool isBusy : {false, true}) {
        if (isBusy)
            cores.start_busy_loop();
        const viewer_figures v = measure_viewer(setup);
        cores.stop_busy_loop();
        const char *what = isBusy ? "one core busy" : "two cores free";
        if (!v.error.isEmpty()) {
            std::printf("  %s: not measured: %s\n", what, qPrintable(v.error));
            continue;
        }
        std::printf("  %-15s %d pictures: median %.0f ms, 90%% %.0f ms, max %.0f ms; median first 5 s %.0f ms, "
                    "last 5 s %.0f ms; slowest stream %.1f fps; %.0f%% of one core%s\n",
                    what, v.latencies, v.median_ms, v.p90_ms, v.max_ms, v.first_median_ms, v.last_median_ms,
                    v.slowest_stream_fps, 100 * v.cpu_seconds / v.wall_seconds,
                    isBusy ? qPrintable(" (goal " + goal_verdict(v.p90_ms, v.max_ms) + ")") : "");
    }
}

void print_viewer_cpu()
{
    std::printf("Student receiving 640x360 cameras at 15 fps (%d s, its own process):\n", viewer_seconds);
    double one_stream = 0;
    for (int streams : {1, 6}) {
        viewer_setup setup;
        setup.streams = streams;
        setup.seconds = viewer_seconds;
        const viewer_figures v = measure_viewer(setup);
        if (!v.error.isEmpty()) {
            std::printf("  %d camera(s): not measured: %s\n", streams, qPrintable(v.error));
            continue;
        }
        const double share = v.cpu_seconds / v.wall_seconds;
        if (streams == 1)
            one_stream = share;
        std::printf("  %d camera(s): %.1f%% of one core, %.0f pictures/s%s\n", streams, share * 100,
                    v.pictures / v.wall_seconds,
                    streams > 1 && one_stream > 0 ? qPrintable(QString("; ratio to one camera %1").arg(share / one_stream, 0, 'f', 2)) : "");
    }
}

// The link reads its profiles from the working folder, once a process: the shipped ones,
// with the first big profile at 30 fps.
bool enter_folder_with_profiles(QTemporaryDir &folder)
{
    QFile shipped(SHIPPED_PROFILES);
    if (!folder.isValid() || !shipped.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(shipped.readAll());
    text.replace(QRegularExpression("big1 fps : \\d+"), QString("big1 fps : %1").arg(big_fps));
    QFile profiles(folder.filePath("videoparam.conf"));
    return text.contains(QString("big1 width : %1\nbig1 height : %2\nbig1 fps : %3").arg(big_width).arg(big_height).arg(big_fps))
        && profiles.open(QIODevice::WriteOnly) && profiles.write(text.toUtf8()) > 0 && QDir::setCurrent(folder.path());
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
    busy_cores cores;
    const QStringList only = app.arguments().mid(1); // parts to run, all when none named
    auto runs = [&](const char *part) { return only.isEmpty() || only.contains(part); };
    if (runs("fec"))
        print_fec();
    if (runs("throughput"))
        print_throughput();
    if (runs("latency"))
        print_latency();
    if (runs("pressure"))
        print_pressure(cores);
    if (runs("streams"))
        print_six_streams(cores);
    if (runs("cpu"))
        print_viewer_cpu();
    vz8media_destroy();
    return 0;
}
