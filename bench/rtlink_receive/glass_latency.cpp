#include "glass_latency.h"

#include "TwoMemberClass.h"

#include <algorithm>
#include <map>

namespace {

const unsigned teacher_id = 7, student_id = 8;
// The smallest profile, which a class in scene 1 sends.
const double mini_fps = 15;

// Student's tick minus the teacher's preview tick, per picture number both saw.
std::vector<double> latencies(const std::vector<ShownFrame> &preview, const std::vector<ShownFrame> &shown)
{
    std::map<long, std::uint32_t> captured;
    for (const ShownFrame &frame : preview)
        captured.emplace(frame.number, frame.tickMs);
    std::vector<double> out;
    for (const ShownFrame &frame : shown) {
        auto found = captured.find(frame.number);
        if (frame.number >= 0 && found != captured.end())
            out.push_back(double(std::int32_t(frame.tickMs - found->second)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

latency_figures measure_glass_to_glass(int frames)
{
    latency_figures figures;
    figures.frame_period_ms = 1000 / mini_fps;
    FakeMcu mcu;
    if (!mcu.start()) {
        figures.error = "the fake MCU did not start";
        return figures;
    }
    TwoMemberClass room(mcu, teacher_id, student_id);
    figures.error = room.startCamera();
    if (!figures.error.isEmpty())
        return figures;
    if (!QTest::qWaitFor([&] { return int(room.student.callbacks.framesOf(teacher_id).size()) >= frames; }, 30000))
        figures.error = "the student saw too few pictures";
    const std::vector<double> sorted = latencies(room.teacher.callbacks.framesOf(teacher_id),
                                                 room.student.callbacks.framesOf(teacher_id));
    if (sorted.empty()) {
        figures.error = "no picture seen on both sides";
        return figures;
    }
    figures.frames = int(sorted.size());
    figures.median_ms = sorted[sorted.size() / 2];
    figures.p90_ms = sorted[sorted.size() * 9 / 10];
    figures.max_ms = sorted.back();
    return figures;
}
