#include "glass_latency.h"

#include "TwoMemberClass.h"

#include <algorithm>
#include <map>

namespace {

const unsigned teacher_id = 7, student_id = 8;
const int camera_type = TwoMemberClass::cameraType;
const int coaching = 1, teaching = 2;

// The pictures of one width (any when 0).
std::vector<ShownFrame> of_width(std::vector<ShownFrame> frames, int width)
{
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [width](const ShownFrame &frame) { return width && frame.width != width; }),
                 frames.end());
    return frames;
}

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

// The teacher alone in video mode 1 of scene 2, which gives his camera the first big profile.
QString enter_mode_one(TwoMemberClass &room)
{
    user_media_t entry{teacher_id, unsigned(camera_type)};
    if (room.teacher.link->set_video_mode(1, 1, &entry) != 0
        || !QTest::qWaitFor([&] { return room.teacher.hasEvent("set_video_mode_ack(0)"); }, 5000))
        return "video mode 1 was not set";
    return {};
}

latency_figures measure(int frames, int scene, int width)
{
    latency_figures figures;
    FakeMcu mcu;
    if (!mcu.start()) {
        figures.error = "the fake MCU did not start";
        return figures;
    }
    TwoMemberClass room(mcu, teacher_id, student_id);
    figures.error = room.startCamera(5000, scene);
    if (figures.error.isEmpty() && scene == teaching)
        figures.error = enter_mode_one(room);
    if (!figures.error.isEmpty())
        return figures;
    auto shown = [&] { return of_width(room.student.callbacks.framesOf(teacher_id), width); };
    if (!QTest::qWaitFor([&] { return int(shown().size()) >= frames; }, 30000))
        figures.error = "the student saw too few pictures";
    const std::vector<double> sorted = latencies(of_width(room.teacher.callbacks.framesOf(teacher_id), width), shown());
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

} // namespace

latency_figures measure_glass_to_glass(int frames)
{
    return measure(frames, coaching, 0);
}

latency_figures measure_glass_to_glass_big(int frames, int width)
{
    return measure(frames, teaching, width);
}
