/*
 * Starts a fake MCU and two member programs, one sending the test cameras and one watching them,
 * and turns what they print into CPU and latency figures. measure_viewer() waits until the senders
 * report that they are sending, lets the viewer run to its own end, and only then stops the
 * senders. For numbered pictures, add_latencies() joins the two outputs by user and picture
 * number. A failed step returns early with its reason in `error`.
 */
#include "viewer_cpu.h"

#include "FakeMcu/FakeMcu.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <map>
#include <vector>

namespace {

const unsigned first_sender_id = 21, viewer_id = 9;
const char *const stream_width = "640", *stream_height = "360", *stream_fps = "15";
const std::uint32_t edge_ms = 5000; // the first and the last stretch compared for a backlog

// Starts the member program, on the given cores when there are any.
void start_member(QProcess &process, const QString &cores, const QStringList &arguments)
{
    // The member program must lie beside the running executable. taskset replaces itself with the
    // program it starts, so killing the QProcess reaches the member itself.
    const QString program = QCoreApplication::applicationDirPath() + "/bench_rtlink_member";
    if (cores.isEmpty())
        process.start(program, arguments);
    else
        process.start("taskset", QStringList{"-c", cores, program} + arguments);
}

// Waits for a started process to end by itself; kills it after `timeout_ms`.
bool finished(QProcess &process, int timeout_ms)
{
    // A crash or a non-zero exit code gives false, just as a time-out does.
    if (QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeout_ms))
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    process.kill();
    process.waitForFinished(2000);
    return false;
}

// One printed line of four words: what, user, number, tick. Ticks are milliseconds, and the
// viewer's are compared with the senders', so both processes must read the same clock.
struct numbered_line
{
    unsigned user;
    long number;
    std::uint32_t tick;
};

std::vector<numbered_line> lines_of(const QString &output, const QString &what)
{
    std::vector<numbered_line> lines;
    for (const QString &line : output.split('\n')) {
        const QStringList v = line.split(' ');
        if (v.size() == 4 && v[0] == what)
            lines.push_back({v[1].toUInt(), v[2].toLong(), v[3].toUInt()});
    }
    return lines;
}

// Takes a copy because it sorts. An even count gives the upper middle value: 10, 20, 30, 40 yields
// 30.
double median_of(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each shown picture against the sender's own picture of that number.
void add_latencies(const QString &sent, const QString &seen, int seconds, viewer_figures &figures)
{
    std::map<std::pair<unsigned, long>, std::uint32_t> captured;
    for (const numbered_line &line : lines_of(sent, "preview"))
        captured.emplace(std::make_pair(line.user, line.number), line.tick);
    const std::vector<numbered_line> shown = lines_of(seen, "shown");
    if (shown.empty())
        return;
    std::vector<double> all, first, last;
    std::map<unsigned, int> per_stream;
    const std::uint32_t start = shown.front().tick, end = shown.back().tick;
    for (const numbered_line &line : shown) {
        // Counted before the lookup, so a picture without a matching sender line still counts
        // towards its stream's rate.
        ++per_stream[line.user];
        auto found = captured.find({line.user, line.number});
        if (found == captured.end())
            continue;
        // The signed difference survives the wrap of the 32-bit tick: captured at 4294967290 and
        // shown at 34 gives 40 ms.
        const double ms = double(std::int32_t(line.tick - found->second));
        all.push_back(ms);
        // Both stretches are measured on the viewer's ticks; in a run shorter than ten seconds
        // they overlap, and a picture can go into both.
        if (line.tick - start < edge_ms)
            first.push_back(ms);
        if (end - line.tick < edge_ms)
            last.push_back(ms);
    }
    std::sort(all.begin(), all.end());
    figures.latencies = int(all.size());
    if (!all.empty()) {
        figures.median_ms = all[all.size() / 2];
        figures.p90_ms = all[all.size() * 9 / 10];
        figures.max_ms = all.back();
    }
    figures.first_median_ms = median_of(first);
    figures.last_median_ms = median_of(last);
    int fewest = per_stream.empty() ? 0 : per_stream.begin()->second;
    for (const auto &stream : per_stream)
        fewest = std::min(fewest, stream.second);
    figures.slowest_stream_fps = double(fewest) / seconds;
}

} // namespace

viewer_figures measure_viewer(const viewer_setup &setup)
{
    viewer_figures figures;
    FakeMcu mcu;
    if (!mcu.start()) {
        figures.error = "the fake MCU did not start";
        return figures;
    }
    const QString port = QString::number(mcu.port());
    QProcess senders;
    start_member(senders, setup.sender_cores,
                 {setup.isNumbered ? "send-numbered" : "send", port, QString::number(first_sender_id),
                  QString::number(setup.streams), stream_width, stream_height, stream_fps});
    QByteArray sent;
    // Reading takes the output out of the process, so it is collected in `sent`: preview lines
    // that arrive before or with "sending" are needed for the latencies. A process that ends early
    // also ends the wait.
    if (!QTest::qWaitFor([&] { sent += senders.readAllStandardOutput();
                               return sent.contains("sending") || senders.state() == QProcess::NotRunning; }, 20000)
        || senders.state() == QProcess::NotRunning) {
        senders.kill();
        senders.waitForFinished(2000);
        figures.error = "the senders did not start their cameras";
        return figures;
    }
    QProcess viewer;
    start_member(viewer, setup.viewer_cores,
                 {setup.isNumbered ? "watch" : "view", port, QString::number(viewer_id),
                  QString::number(setup.streams), QString::number(setup.seconds)});
    const bool measured = finished(viewer, (setup.seconds + 30) * 1000);
    // The senders are stopped after the viewer, so that the cameras run through the whole
    // measurement. Their last preview lines are read once they have ended.
    senders.closeWriteChannel();
    finished(senders, 10000);
    sent += senders.readAllStandardOutput();
    const QString seen = QString::fromUtf8(viewer.readAllStandardOutput());
    // The figures are words 1, 3 and 5 of the six that begin at the last "cpu ". Further output
    // behind them would change the word count and fail the check below.
    const QString cpu_line = seen.section("cpu ", -1);
    const QStringList values = ("cpu " + cpu_line).simplified().split(' ');
    if (!measured || values.size() != 6) {
        figures.error = QString("the student did not see every camera (exit %1: %2)")
                            .arg(viewer.exitCode())
                            .arg(QString::fromUtf8(viewer.readAllStandardError().right(300)).simplified());
        return figures;
    }
    figures.cpu_seconds = values[1].toDouble();
    figures.wall_seconds = values[3].toDouble();
    figures.pictures = values[5].toLong();
    if (setup.isNumbered)
        add_latencies(QString::fromUtf8(sent), seen, setup.seconds, figures);
    return figures;
}
