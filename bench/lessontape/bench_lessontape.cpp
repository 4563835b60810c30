// Lesson file throughput: how many records per second the recorder's writer path
// (reorder window and file writer) takes, against writing the same bytes plainly; how
// long a seek in a ten-minute lesson takes, against reading that file through; and
// what opening and seeking cost in a two-hour lesson, against the ten-minute one.
#include "record_window.h"
#include "tape_reader.h"
#include "tape_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace courseware;
using clock_type = std::chrono::steady_clock;

namespace {

// A ten-minute lesson as the recorder makes it: 10 pictures a second with a key frame
// every two seconds, and a 20 ms sound packet 50 times a second.
constexpr int lessonSeconds = 600;
constexpr int longLessonSeconds = 2 * 3600;
constexpr int framesPerSecond = 10;
constexpr int keyFrameEvery = 20;
constexpr int soundPacketMs = 20;
constexpr std::uint32_t keyFrameBytes = 30000;
constexpr std::uint32_t deltaFrameBytes = 3000;
constexpr std::uint32_t soundPacketBytes = 200;
constexpr std::size_t reorderWindow = 20;
constexpr int repeats = 5;
constexpr int seekTargets = 10;

struct packet
{
    std::uint8_t type;
    bool key;
    std::uint32_t timestamp;
    std::uint32_t length;
};

// Packets in the order the encoders hand them over: a picture reaches the recorder a
// little after the sound of its time, as the video encoder takes longer.
std::vector<packet> lessonPackets(std::uint32_t startTick, int seconds)
{
    std::vector<packet> packets;
    for (int ms = 0; ms < seconds * 1000; ms += soundPacketMs) {
        std::uint32_t timestamp = startTick + static_cast<std::uint32_t>(ms);
        packets.push_back({record_audio, false, timestamp, soundPacketBytes});
        int frameMs = ms - 60;
        if (frameMs >= 0 && frameMs % (1000 / framesPerSecond) == 0) {
            int frame = frameMs / (1000 / framesPerSecond);
            bool key = frame % keyFrameEvery == 0;
            packets.push_back({record_video, key, startTick + static_cast<std::uint32_t>(frameMs),
                               key ? keyFrameBytes : deltaFrameBytes});
        }
    }
    return packets;
}

double secondsSince(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The writer thread's work for each packet, without its waits.
double recordThroughRecorderPath(const std::string &path, const std::vector<packet> &packets,
                                 const std::vector<std::uint8_t> &payload)
{
    auto start = clock_type::now();
    record_window window;
    tape_writer writer;
    writer.open(path.c_str());
    writer.write_headers(framesPerSecond, 1280, 720);
    bool hasFirst = false;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    auto writeRecord = [&](const media_record &record) {
        if (!hasFirst) {
            hasFirst = true;
            first = record.timestamp;
        }
        writer.write_record(record);
        last = record.timestamp;
    };
    for (const packet &p : packets) {
        if (!window.add(p.type, p.timestamp, payload.data(), p.length, p.key) || window.size() <= reorderWindow)
            continue;
        media_record record;
        if (window.take_earliest(record))
            writeRecord(record);
    }
    for (const media_record &record : window.take_all())
        writeRecord(record);
    writer.finish(tape_duration(first, last));
    return secondsSince(start);
}

double writePlainly(const std::string &path, const std::vector<packet> &packets, const std::vector<std::uint8_t> &payload)
{
    auto start = clock_type::now();
    std::FILE *file = std::fopen(path.c_str(), "wb");
    std::uint8_t header[record_header_size] = {};
    for (const packet &p : packets) {
        std::fwrite(header, 1, sizeof header, file);
        std::fwrite(payload.data(), 1, p.length, file);
    }
    std::fclose(file);
    return secondsSince(start);
}

double readThrough(const std::string &path, std::size_t &records)
{
    auto start = clock_type::now();
    tape_reader reader;
    reader.open(path.c_str());
    record_header header;
    records = 0;
    while (reader.next_header(header) && reader.read_payload(header))
        ++records;
    return secondsSince(start);
}

// A target for seek number `index` of `count`, spread over the lesson.
std::int32_t seekTarget(int seconds, int index, int count)
{
    return (seconds * 1000) * (2 * index + 1) / (2 * count) - 1000;
}

// Finds the key frame of a target and reads it, as the replay does after a seek.
bool seekAndRead(tape_reader &reader, std::int32_t targetMs)
{
    std::uint32_t keyOffsetMs = 0;
    record_header header;
    return reader.seek_to_key_frame(targetMs, keyOffsetMs) && reader.next_header(header)
        && reader.read_payload(header) != nullptr;
}

struct seek_costs
{
    double open = 0;        // opening the file
    double firstSeek = 0;   // open and a seek near the end of a file not read yet
    double seek = 0;        // a seek anywhere after that
};

seek_costs measureSeeks(const std::string &path, int seconds)
{
    std::vector<double> opens, firstSeeks, seeks;
    for (int run = 0; run < repeats; ++run) {
        auto start = clock_type::now();
        {
            tape_reader reader;
            reader.open(path.c_str());
        }
        opens.push_back(secondsSince(start));
        start = clock_type::now();
        tape_reader reader;
        reader.open(path.c_str());
        seekAndRead(reader, seekTarget(seconds, seekTargets - 1, seekTargets));
        firstSeeks.push_back(secondsSince(start));
        for (int target = 0; target < seekTargets; ++target) {
            start = clock_type::now();
            seekAndRead(reader, seekTarget(seconds, target, seekTargets));
            seeks.push_back(secondsSince(start));
        }
    }
    return {median(opens), median(firstSeeks), median(seeks)};
}

} // namespace

int main()
{
    char folder[] = "/tmp/bench_lessontape_XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string lessonPath = std::string(folder) + "/lesson.vqmr";
    const std::string plainPath = std::string(folder) + "/plain.bin";
    // The clock wraps a minute into the lesson.
    const std::vector<packet> packets = lessonPackets(0xFFFFFFFFu - 60000u, lessonSeconds);
    const std::vector<std::uint8_t> payload(keyFrameBytes, 0x5A);

    std::vector<double> recordTimes, plainTimes, readTimes;
    std::size_t records = 0;
    for (int run = 0; run < repeats; ++run) {
        recordTimes.push_back(recordThroughRecorderPath(lessonPath, packets, payload));
        plainTimes.push_back(writePlainly(plainPath, packets, payload));
        readTimes.push_back(readThrough(lessonPath, records));
    }
    const double recordSeconds = median(recordTimes);
    const double plainSeconds = median(plainTimes);
    const double readSeconds = median(readTimes);
    std::printf("lesson: %d s, %zu packets, %zu records in the file\n", lessonSeconds, packets.size(), records);
    std::printf("recording: %.0f records/s (plain writes of the same bytes: %.0f records/s, ratio %.2f)\n",
                packets.size() / recordSeconds, packets.size() / plainSeconds, plainSeconds / recordSeconds);
    std::printf("sequential read: %.2f ms for the whole file (%.0f records/s)\n", readSeconds * 1000,
                records / readSeconds);

    const std::string longPath = std::string(folder) + "/long.vqmr";
    recordThroughRecorderPath(longPath, lessonPackets(0xFFFFFFFFu - 60000u, longLessonSeconds), payload);
    const seek_costs tenMinutes = measureSeeks(lessonPath, lessonSeconds);
    const seek_costs twoHours = measureSeeks(longPath, longLessonSeconds);
    std::printf("seek after the first: %.3f ms in 10 min, %.3f ms in 2 h (ratio 2 h / 10 min %.2f); "
                "10 min against its sequential read %.4f\n",
                tenMinutes.seek * 1000, twoHours.seek * 1000, twoHours.seek / tenMinutes.seek,
                tenMinutes.seek / readSeconds);
    std::printf("open: %.3f ms in 10 min, %.3f ms in 2 h (ratio %.2f)\n", tenMinutes.open * 1000,
                twoHours.open * 1000, twoHours.open / tenMinutes.open);
    std::printf("open and first seek near the end: %.2f ms in 10 min, %.2f ms in 2 h "
                "(ratio %.2f)\n",
                tenMinutes.firstSeek * 1000, twoHours.firstSeek * 1000, twoHours.firstSeek / tenMinutes.firstSeek);
    std::remove(lessonPath.c_str());
    std::remove(longPath.c_str());
    std::remove(plainPath.c_str());
    rmdir(folder);
    return 0;
}
