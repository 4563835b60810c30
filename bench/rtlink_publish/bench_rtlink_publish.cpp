// Encode throughput of the test camera's pictures per video profile size, and FEC
// datagram generation throughput, each against a plain memcpy of the same bytes.
#include "gen_fec_packet.h"
#include "vz8capture.h"
#include "vz8media.h"
#include "vz8video_enc.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

unsigned long g_sink = 0;

void count_frame(const unsigned char *, unsigned length, unsigned, int, void *)
{
    g_sink += length;
}

void count_datagram(const unsigned char *, unsigned length, unsigned, unsigned short, void *)
{
    g_sink += length;
}

// Seconds for `rounds` memcpy calls of `size` bytes.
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

void bench_encode(int width, int height, int kbps)
{
    const int pictures = 60;
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    const size_t size = size_t(width) * height + 2 * size_t(cw) * ch;
    std::vector<std::vector<unsigned char>> frames(8, std::vector<unsigned char>(size));
    for (unsigned i = 0; i < frames.size(); ++i)
        vz8capture_test_pattern(i, width, height, frames[i].data());
    vz8video_enc *encoder = vz8video_enc::create(width, height, 25, kbps, VIDEO_TYPE_H264, count_frame, nullptr);
    if (!encoder)
        return;
    const int strides[3] = {width, cw, cw};
    const auto start = clock_type::now();
    for (int i = 0; i < pictures; ++i) {
        const unsigned char *data = frames[size_t(i) % frames.size()].data();
        const unsigned char *planes[3] = {data, data + width * height, data + width * height + cw * ch};
        encoder->encode(planes, strides, unsigned(i * 40));
    }
    const double elapsed = seconds_since(start);
    vz8video_enc::destory(encoder);
    const double copy = memcpy_seconds(size, pictures);
    std::printf("encode %4dx%-4d %5d kbps: %7.1f pictures/s, %8.1f x memcpy time\n", width, height,
                kbps, pictures / elapsed, elapsed / copy);
}

void bench_fec(unsigned frame_size, int rate)
{
    const int frames = 2000;
    std::vector<unsigned char> frame(frame_size, 0x5a);
    auto generator = gen_fec_packet::create(1, count_datagram, nullptr);
    const fec_protection level{rate, 30};
    generator->set_protection(&level, &level);
    const auto start = clock_type::now();
    for (int i = 0; i < frames; ++i)
        generator->protect(frame.data(), frame_size, unsigned(i * 40), false);
    const double elapsed = seconds_since(start);
    const double copy = memcpy_seconds(frame_size, frames);
    std::printf("fec %6u-byte frames at rate %3d: %8.1f MB/s, %6.1f x memcpy time\n", frame_size,
                rate, frames * double(frame_size) / elapsed / 1e6, elapsed / copy);
}

} // namespace

int main()
{
    vz8media_init();
    const int profiles[][3] = {{320, 240, 300}, {640, 480, 600}, {1280, 720, 1200}, {1920, 1080, 2000}};
    for (const auto &profile : profiles)
        bench_encode(profile[0], profile[1], profile[2]);
    for (unsigned size : {5000u, 40000u, 200000u})
        for (int rate : {25, 76})
            bench_fec(size, rate);
    vz8media_destroy();
    std::printf("(%lu bytes out)\n", g_sink);
    return 0;
}
