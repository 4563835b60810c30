#include "receive_throughput.h"

#include "gen_fec_packet.h"
#include "media_recv.h"
#include "udp_client.h"
#include "udp_socket.h"
#include "video_rtp_recv.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;
using Bytes = std::vector<unsigned char>;

const unsigned publisher = 7, own_user = 2;
const int media_type = 1, payload_type = 101 + media_type;
// Each frame is five full chunks: five media datagrams and one parity datagram.
const unsigned frame_bytes = 5 * 1438;
const int datagrams_per_frame = 6;
// Datagrams sent and not yet taken at most, so that no socket buffer overflows.
const int window = 256;
// A receiver that takes nothing for this long has lost datagrams; the run ends.
const auto stall_limit = std::chrono::seconds(2);

// The publisher's side: frames cut by the generator go straight to the receiver's address.
struct blaster
{
    udp_socket socket;
    sockaddr_in receiver{};
    std::shared_ptr<gen_fec_packet> generator;
    long sent = 0;

    static void send(const unsigned char *datagram, unsigned length, unsigned, unsigned short, void *user)
    {
        auto *self = static_cast<blaster *>(user);
        self->socket.send_to(datagram, length, self->receiver);
        ++self->sent;
    }

    blaster()
    {
        socket.bind_to("127.0.0.1", 0);
        generator = gen_fec_packet::create(publisher, send, this);
        generator->configure(1, payload_type, 101, media_type);
    }
    // Waits for the receiver's first datagram (its registration) to learn where it is.
    bool learn_receiver()
    {
        unsigned char first[64];
        return socket.wait_readable(2000) == udp_socket::wait_result::readable
            && socket.receive_from(first, sizeof first, receiver) > 0;
    }
    void send_frame(unsigned index)
    {
        Bytes frame(frame_bytes, 0x5a);
        const unsigned char start[] = {0, 0, 0, 1, static_cast<unsigned char>(index == 0 ? 0x65 : 0x41)};
        std::copy(start, start + sizeof start, frame.begin());
        generator->protect(frame.data(), frame_bytes, 1000 + 40 * index, index == 0);
    }
};

// Sends `datagrams` while keeping the window; seconds until `taken` reached them all, or
// negative when the receiver stalled.
double run(blaster &source, int datagrams, const std::function<long()> &taken)
{
    const auto start = clock_type::now();
    auto progress_at = start;
    long last_taken = 0;
    for (unsigned frame = 0; source.sent < datagrams || taken() < source.sent;) {
        const long now_taken = taken();
        if (now_taken != last_taken) {
            last_taken = now_taken;
            progress_at = clock_type::now();
        } else if (clock_type::now() - progress_at > stall_limit) {
            return -1;
        }
        if (source.sent < datagrams && source.sent - now_taken < window - datagrams_per_frame)
            source.send_frame(frame++);
        else
            std::this_thread::yield();
    }
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

void ignore_event(int, const void *, void *) {}

} // namespace

throughput_figures measure_receive_throughput(int datagrams)
{
    throughput_figures figures{0, 0, false};
    {
        blaster source;
        std::atomic<long> counted{0};
        udp_client plain;
        plain.open("127.0.0.1", source.socket.local_port(),
                   [&](const std::uint8_t *, std::size_t) { counted.fetch_add(1); });
        const unsigned char hello[4] = {0, 0, 0, own_user};
        plain.send(hello, sizeof hello);
        if (source.learn_receiver()) {
            const double seconds = run(source, datagrams, [&] { return counted.load(); });
            figures.plain_per_second = seconds > 0 ? source.sent / seconds : 0;
        }
    }
    blaster source;
    video_rtp_recv stream(ignore_event, nullptr, publisher, media_type, video_rtp_recv::decoding::off);
    media_recv receiver("127.0.0.1", source.socket.local_port(), own_user);
    receiver.add_stream(video_rtp_recv::on_packet, &stream, publisher, payload_type);
    if (source.learn_receiver()) {
        const double seconds = run(source, datagrams, [&] { return long(stream.stats().frames_out) * datagrams_per_frame; });
        figures.media_complete = seconds > 0;
        figures.media_per_second = seconds > 0 ? source.sent / seconds : 0;
    }
    receiver.remove_stream(publisher, payload_type);
    return figures;
}
