#include "glass_latency.h"

#include "TwoMemberClass.h"

#include <algorithm>
#include <map>

#include <QStringList>

namespace {

const unsigned teacher_id = 7, student_id = 8;
const int camera_type = TwoMemberClass::cameraType;
const int coaching = 1, teaching = 2;
const int full_width = 1280; // the first big profile's
// Seconds after the big profile's first picture before the measurement: the camera opened
// again for it and the student's decoder met a new picture size.
const std::uint32_t settle_seconds = 1;

// Student's tick minus the teacher's preview tick, per picture number both saw. A camera
// opened again (a new profile) counts from 0 again: a picture matches the last preview of
// its number before it was shown.
std::vector<double> latencies(const std::vector<ShownFrame> &preview, const std::vector<ShownFrame> &shown)
{
    std::multimap<long, std::uint32_t> captured;
    for (const ShownFrame &frame : preview)
        captured.emplace(frame.number, frame.tickMs);
    std::vector<double> out;
    for (const ShownFrame &frame : shown) {
        const auto range = captured.equal_range(frame.number);
        double best = -1;
        for (auto it = range.first; frame.number >= 0 && it != range.second; ++it) {
            const std::int32_t ms = std::int32_t(frame.tickMs - it->second);
            if (ms >= 0 && (best < 0 || ms < best))
                best = ms;
        }
        if (best >= 0)
            out.push_back(best);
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

// The first picture of the big profile's width (the smallest profile's come before the
// video mode changes it), or -1.
int first_of_width(const std::vector<ShownFrame> &frames, int width)
{
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].width == width)
            return int(i);
    }
    return -1;
}

// The pictures shown in `seconds` from settle_seconds after the first big one.
std::vector<ShownFrame> measured_window(std::vector<ShownFrame> seen, int seconds)
{
    const int first = first_of_width(seen, full_width);
    if (first < 0)
        return {};
    const std::uint32_t start = seen[std::size_t(first)].tickMs + settle_seconds * 1000;
    const std::uint32_t end = start + std::uint32_t(seconds) * 1000;
    seen.erase(std::remove_if(seen.begin(), seen.end(),
                              [&](const ShownFrame &f) {
                                  return std::int32_t(f.tickMs - start) < 0 || std::int32_t(f.tickMs - end) > 0;
                              }),
               seen.end());
    return seen;
}

// Shown pictures a second in slices of five seconds, and where the width changed.
void describe_stream(const std::vector<ShownFrame> &shown, latency_figures &figures)
{
    if (shown.empty())
        return;
    const std::uint32_t start = shown.front().tickMs;
    std::map<int, int> per_slice;
    QStringList sizes;
    int width = 0;
    for (const ShownFrame &frame : shown) {
        ++per_slice[int((frame.tickMs - start) / 5000)];
        if (frame.width != width) {
            width = frame.width;
            sizes << QString("%1 from %2 s").arg(width).arg((frame.tickMs - start) / 1000.0, 0, 'f', 1);
        }
    }
    QStringList slices;
    for (const auto &slice : per_slice)
        slices << QString::number(slice.second / 5.0, 'f', 1);
    figures.fps_by_slice = slices.join(' ');
    figures.sizes = sizes.join(", ");
}

latency_figures measure(int frames, int scene, int seconds)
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
    auto shown = [&] { return room.student.callbacks.framesOf(teacher_id); };
    if (seconds > 0) {
        room.teacher.callbacks.readsDigitsOnly = true;
        room.student.callbacks.readsDigitsOnly = true;
        if (QTest::qWaitFor([&] { return first_of_width(shown(), full_width) >= 0; }, 30000))
            QTest::qWait((settle_seconds + seconds) * 1000);
    } else if (!QTest::qWaitFor([&] { return int(shown().size()) >= frames; }, 30000)) {
        figures.error = "the student saw too few pictures";
    }
    std::vector<ShownFrame> seen = shown();
    if (seconds > 0) {
        seen = measured_window(seen, seconds);
        describe_stream(seen, figures);
        figures.delivered_fps = double(seen.size()) / seconds;
    }
    const std::vector<double> sorted = latencies(room.teacher.callbacks.framesOf(teacher_id), seen);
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

latency_figures measure_glass_to_glass_big(int seconds)
{
    return measure(0, teaching, seconds);
}
