// Encode throughput of the test camera's pictures at each shipped video profile, and
// FEC datagram generation throughput for frames of the sizes those encodes gave, each
// against a plain memcpy of the same bytes measured in the same run.
#include "gen_fec_packet.h"
#include "video_profiles.h"
#include "vz8capture.h"
#include "vz8color.h"
#include "vz8media.h"
#include "vz8video_enc.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

const char *const profile_names[video_profiles::count] = {"mini", "big1", "big2", "big3", "super", "screen"};
// Pictures encoded per profile; distinct test-pattern pictures cycled through.
const int pictures_per_profile = 60;
const unsigned distinct_pictures = 8;
// Frames protected per FEC measurement.
const int fec_frames = 2000;

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

unsigned long g_sink = 0;
unsigned long g_encodedBytes = 0;

void count_frame(const unsigned char *, unsigned length, unsigned, int, void *)
{
    g_encodedBytes += length;
}

void count_datagram(const unsigned char *, unsigned length, unsigned, unsigned short, void *)
{
    g_sink += length;
}

// Seconds for `rounds` memcpy calls of `size` bytes; one byte changes every round so
// that no copy can be skipped.
double memcpy_seconds(size_t size, int rounds)
{
    std::vector<unsigned char> from(size, 1), to(size);
    const auto start = clock_type::now();
    for (int i = 0; i < rounds; ++i) {
        from[size_t(i) % size] = static_cast<unsigned char>(i);
        std::memcpy(to.data(), from.data(), size);
        g_sink += to[size_t(i) % size];
    }
    return seconds_since(start);
}

// Encodes the profile's pictures; returns the mean encoded frame size in bytes.
unsigned bench_encode(const char *name, const video_profile &profile)
{
    const vz8i420_layout layout = vz8i420_layout_of(profile.width, profile.height);
    std::vector<std::vector<unsigned char>> pictures(distinct_pictures, std::vector<unsigned char>(layout.size));
    for (unsigned i = 0; i < distinct_pictures; ++i)
        vz8capture_test_pattern(i, profile.width, profile.height, pictures[i].data());
    vz8video_enc *encoder = vz8video_enc::create(profile.width, profile.height, profile.fps,
                                                 profile.start_bitrate, VIDEO_TYPE_H264, count_frame, nullptr);
    if (!encoder) {
        std::printf("encode %-6s: the encoder refused %dx%d\n", name, profile.width, profile.height);
        return 0;
    }
    g_encodedBytes = 0;
    const auto start = clock_type::now();
    for (int i = 0; i < pictures_per_profile; ++i) {
        const unsigned char *data = pictures[size_t(i) % distinct_pictures].data();
        const unsigned char *planes[3] = {data + layout.offsets[0], data + layout.offsets[1], data + layout.offsets[2]};
        encoder->encode(planes, layout.strides, unsigned(i * 1000 / profile.fps));
    }
    const double elapsed = seconds_since(start);
    vz8video_enc::destory(encoder);
    const double copy = memcpy_seconds(layout.size, pictures_per_profile);
    std::printf("encode %-6s %4dx%-4d %4d kbps: %7.1f pictures/s (%5.1f x its %d fps), %8.0f x memcpy time\n",
                name, profile.width, profile.height, profile.start_bitrate, pictures_per_profile / elapsed,
                pictures_per_profile / elapsed / profile.fps, profile.fps, elapsed / copy);
    return unsigned(g_encodedBytes / pictures_per_profile);
}

void bench_fec(unsigned frame_size, int rate)
{
    std::vector<unsigned char> frame(frame_size, 0x5a);
    auto generator = gen_fec_packet::create(1, count_datagram, nullptr);
    const fec_protection level{rate, 30};
    generator->set_protection(&level, &level);
    const auto start = clock_type::now();
    for (int i = 0; i < fec_frames; ++i)
        generator->protect(frame.data(), frame_size, unsigned(i * 40), false);
    const double elapsed = seconds_since(start);
    const double copy = memcpy_seconds(frame_size, fec_frames);
    std::printf("fec %7u-byte frames at rate %3d: %8.1f MB/s, %6.1f x memcpy time\n", frame_size, rate,
                fec_frames * double(frame_size) / elapsed / 1e6, elapsed / copy);
}

bool read_profiles(const char *path, video_profiles &profiles)
{
    std::FILE *file = std::fopen(path, "r");
    if (!file)
        return false;
    const bool isRead = profiles.read(file);
    std::fclose(file);
    return isRead;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *path = argc > 1 ? argv[1] : SHIPPED_PROFILES;
    video_profiles profiles;
    if (!read_profiles(path, profiles)) {
        std::fprintf(stderr, "cannot read the video profiles from %s\n", path);
        return 1;
    }
    vz8media_init();
    std::vector<unsigned> frame_sizes;
    for (int i = 0; i < video_profiles::count; ++i)
        frame_sizes.push_back(bench_encode(profile_names[i], profiles.profiles[i]));
    // Mean frames of the smallest and largest profile, and a key frame's size.
    for (unsigned size : {frame_sizes[video_profiles::mini], frame_sizes[video_profiles::super], 200000u})
        for (int rate : {25, 51, 76})
            if (size > 0)
                bench_fec(size, rate);
    vz8media_destroy();
    std::printf("(%lu bytes out)\n", g_sink);
    return 0;
}
