// One received stroke point on a full board: the pump applies the point and the board
// paints, on a board holding 500 lines of 200 points each, against painting an empty
// board; and the end of a line on that board. Each must fit well inside the pump's
// 10 ms tick, or a burst of points would fall behind the operator. Then the intake: a
// burst of points that arrive at once, applied by the running pump while the shown board
// paints, against the same burst taken one message per tick.
#include "blackboard/WidgetBlackboard.h"
#include "blackboard/WidgetGraffitiAdapt.h"
#include "core/LoginState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using clock_type = std::chrono::steady_clock;

namespace {

constexpr int kLines = 500;
constexpr int kPointsPerLine = 200;
constexpr int kRepeats = 200;
constexpr int kOperator = 1001;
constexpr double kTickMs = WidgetBlackboard::kPumpIntervalMs;
constexpr int kBurstLines = 30; // of kBurstPoints each: what a busy class sends in a few seconds
constexpr int kBurstPoints = 14;

QJsonObject strokePoint(const char *content, double x, double y)
{
    return {{"typeId", "100"}, {"sendUserId", QString::number(kOperator)}, {"content", content},
            {"x", QString::number(x, 'f', 6)}, {"y", QString::number(y, 'f', 6)}};
}

// Lines across the whole board, as a long lesson leaves them.
void fill(WidgetBlackboard &board)
{
    WidgetGraffitiAdapt *surface = board.adaptSurface();
    for (int line = 0; line < kLines; ++line) {
        surface->McuJson_100(strokePoint("1", 0.0, (line % 100) / 100.0));
        for (int point = 1; point < kPointsPerLine; ++point)
            surface->McuJson_100(strokePoint("2", double(point) / kPointsPerLine,
                                             (line % 100) / 100.0 + 0.05 * ((point % 7) / 7.0)));
        surface->McuJson_100(strokePoint("3", 0, 0));
    }
}

// One tick's work: a received point of the line being drawn, applied and painted.
double pointThenPaintMs(WidgetBlackboard &board, QPixmap &target, int repeat)
{
    const auto start = clock_type::now();
    board.slot_McuGraffiti(strokePoint(repeat == 0 ? "1" : "2", (repeat % 100) / 100.0, 0.5));
    board.slot_TimerMcuJson_timeout();
    board.render(&target);
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// The line ends: it joins the stored lines, painted over them rather than with them.
double lineEndMs(WidgetBlackboard &board)
{
    QPixmap target(board.size());
    const auto start = clock_type::now();
    board.slot_McuGraffiti(strokePoint("3", 0, 0));
    board.slot_TimerMcuJson_timeout();
    board.render(&target);
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// Milliseconds from a burst's arrival until the shown board applied all of it, with the
// pump's tick budget `budgetMs`.
double burstMs(int budgetMs)
{
    WidgetBlackboard board;
    board.resize(1680, 810);
    board.show();
    board.setPumpBudgetMs(budgetMs);
    QElapsedTimer took;
    took.start();
    for (int line = 0; line < kBurstLines; ++line) {
        const double y = (line % 30) / 30.0;
        board.slot_McuGraffiti(strokePoint("1", 0.1, y));
        for (int point = 1; point < kBurstPoints - 1; ++point)
            board.slot_McuGraffiti(strokePoint("2", 0.1 + 0.8 * point / kBurstPoints, y + 0.02 * (point % 3)));
        board.slot_McuGraffiti(strokePoint("3", 0, 0));
    }
    (void)QTest::qWaitFor([&] { return board.pendingMessages().isEmpty(); }, 60000);
    return double(took.elapsed());
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double measure(WidgetBlackboard &board)
{
    QPixmap target(board.size());
    board.render(&target); // the first paint builds the board's own picture
    std::vector<double> times;
    for (int repeat = 0; repeat < kRepeats; ++repeat)
        times.push_back(pointThenPaintMs(board, target, repeat));
    return medianOf(times);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The pump's log line per message would be measured along with it.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTemporaryDir data;
    g_strAppDataPath = data.path() + "/";
    g_nUserId = 1002;
    g_nOperatorUserId = g_nClassingUserId = kOperator;

    WidgetBlackboard empty;
    empty.resize(1680, 810);
    empty.slot_TimerMcuJson_StartStop(false);
    WidgetBlackboard full;
    full.resize(1680, 810);
    full.slot_TimerMcuJson_StartStop(false);
    fill(full);

    const double emptyMs = measure(empty);
    const double fullMs = measure(full);
    const double endMs = lineEndMs(full);
    std::printf("one stroke point, empty board:             %8.3f ms\n", emptyMs);
    std::printf("one stroke point, %d lines x %d points: %8.3f ms\n", kLines, kPointsPerLine, fullMs);
    std::printf("the line ends on that board:               %8.3f ms\n", endMs);
    std::printf("ratio full / empty: %.2f; share of the %.0f ms tick: %.0f%%\n", fullMs / emptyMs, kTickMs,
                100.0 * fullMs / kTickMs);

    const int burst = kBurstLines * kBurstPoints;
    const double oneByOneMs = burstMs(0);
    const double drainedMs = burstMs(WidgetBlackboard::kPumpBudgetMs);
    std::printf("a burst of %d points, one per tick:           %8.0f ms (%.0f messages/s)\n", burst, oneByOneMs,
                1000.0 * burst / oneByOneMs);
    std::printf("the same burst, %d ms of each %.0f ms tick:      %8.0f ms (%.0f messages/s); ratio %.1f\n",
                WidgetBlackboard::kPumpBudgetMs, kTickMs, drainedMs, 1000.0 * burst / drainedMs,
                oneByOneMs / drainedMs);
    return fullMs < kTickMs && endMs < kTickMs && drainedMs < oneByOneMs ? 0 : 1;
}
