/*
 * Takes datagrams from the socket's receive thread through a bounded queue to a thread of its own,
 * which looks up the consumer and calls it. The same thread repeats the registration datagram
 * between packets. Removing a consumer takes the lock held during dispatch, so removal waits for a
 * call in progress.
 */
#include "media_recv.h"

#include "byte_order.h"
#include "udp_client.h"
#include "udp_socket.h" // udp_client builds inline

#include <arpa/inet.h>
#include <cstring>

namespace {

constexpr int rtp_header_bytes = 12;
constexpr int audio_payload_type = 2;
constexpr auto registration_period = std::chrono::seconds(1);
constexpr auto idle_wait_before_ready = std::chrono::milliseconds(100);
constexpr auto idle_wait_when_ready = std::chrono::milliseconds(1000);

} // namespace

media_recv::media_recv(const char *mcu_address, unsigned short port, unsigned own_user_id,
                       std::size_t queue_bound)
    : m_port(port), m_client(std::make_unique<udp_client>()), m_queue(queue_bound)
{
    byte_order::put_be32(m_registration, own_user_id);
    const auto receive = [this](const std::uint8_t *data, std::size_t size) { on_datagram(data, size); };
    if (!mcu_address || m_client->open(mcu_address, port, receive) != 0)
        return;
    // Set before the thread starts, because run() leaves its loop as soon as it reads false.
    m_isRunning = true;
    if (start() != 0)
        m_isRunning = false;
}

media_recv::~media_recv()
{
    // The flag goes first and the post wakes the thread; otherwise it could sit out its idle wait
    // of up to 1000 ms before seeing the flag.
    m_isRunning = false;
    m_work.post();
    m_client->close();
    quit();
}

void media_recv::set_audio_receiver(packet_fn receive, void *user)
{
    vz8mutex_lock lock(m_tableMutex);
    m_audio = {receive, user};
}

void media_recv::clear_audio_receiver()
{
    vz8mutex_lock lock(m_tableMutex);
    m_audio = {nullptr, nullptr};
}

int media_recv::add_stream(packet_fn receive, void *user, unsigned user_id, int payload_type)
{
    vz8mutex_lock lock(m_tableMutex);
    // The key holds the id in network order because dispatch() copies the SSRC from the packet
    // without converting it.
    return m_streams.emplace(stream_key{htonl(user_id), payload_type}, consumer{receive, user}).second ? 0 : -1;
}

int media_recv::remove_stream(unsigned user_id, int payload_type)
{
    vz8mutex_lock lock(m_tableMutex);
    return m_streams.erase(stream_key{htonl(user_id), payload_type}) ? 0 : -1;
}

// Runs on the client's receive thread: copy, queue, wake.
void media_recv::on_datagram(const std::uint8_t *data, std::size_t size)
{
    m_queue.push(make_media_packet(data, static_cast<int>(size)));
    m_work.post();
}

void media_recv::send_registration()
{
    m_client->send(m_registration, sizeof m_registration);
}

std::chrono::milliseconds media_recv::idle_wait() const
{
    return m_isMediaReady ? idle_wait_when_ready : idle_wait_before_ready;
}

void media_recv::run()
{
    send_registration();
    auto registered_at = std::chrono::steady_clock::now();
    while (m_isRunning) {
        const auto now = std::chrono::steady_clock::now();
        if (now - registered_at >= registration_period) {
            send_registration();
            registered_at = now;
        }
        // A non-zero result returns to the loop head, where the registration time is checked even
        // when no packets come.
        if (m_work.wait(static_cast<unsigned>(idle_wait().count())) != 0 || !m_isRunning)
            continue;
        // The pop can come back empty: a full queue drops packets whose posts still count.
        if (std::optional<media_packet_t> packet = m_queue.pop())
            dispatch(*packet);
    }
}

void media_recv::dispatch(const media_packet_t &packet)
{
    if (packet.length < rtp_header_bytes)
        return;
    // The top bit of this RTP byte is the marker, not part of the type: 0x82 gives 2.
    const int payload_type = packet.bytes[1] & 0x7f;
    vz8mutex_lock lock(m_tableMutex);
    if (payload_type == audio_payload_type) {
        if (m_audio.first)
            m_audio.first(packet, m_audio.second);
        return;
    }
    std::uint32_t ssrc = 0;
    std::memcpy(&ssrc, packet.bytes.get() + 8, sizeof ssrc);
    const auto found = m_streams.find(stream_key{ssrc, payload_type});
    if (found != m_streams.end())
        found->second.first(packet, found->second.second);
}
