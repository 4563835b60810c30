#pragma once

#include "drop_oldest_queue.h"
#include "lthread.h"
#include "media_packet.h"
#include "vz8mutex.h"
#include "vz8semaphore.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class udp_client;

// The media path of a link: one UDP socket to the MCU's media port. It registers the
// own user there about once a second, queues every datagram that arrives and, on its
// own thread, hands each one on: payload type 2 to the room audio receiver, any other
// type to the stream registered for its SSRC and payload type. Shared by the link and
// the per-user controls made while it was current.
class media_recv : public lthread
{
public:
    // Called on the receiver's thread, under the table lock, with one whole datagram.
    using packet_fn = void (*)(const media_packet_t &packet, void *user);

    // Datagrams waiting for dispatch at most; beyond it the oldest go first.
    static constexpr std::size_t default_queue_bound = 4096;

    media_recv(const char *mcu_address, unsigned short port, unsigned own_user_id,
               std::size_t queue_bound = default_queue_bound);
    ~media_recv() override;

    // The MCU reported the media path ready: an idle line re-registers less often.
    void set_media_ready() { m_isMediaReady = true; }
    bool is_media_ready() const { return m_isMediaReady; }

    // The consumer of payload type 2; cleared before it is destroyed.
    void set_audio_receiver(packet_fn receive, void *user);
    void clear_audio_receiver();

    // Registers the consumer of {SSRC = user id, payload type}: 0, or -1 when that key
    // is taken (the first registration stays).
    int add_stream(packet_fn receive, void *user, unsigned user_id, int payload_type);
    // 0, or -1 when the key is not registered. Once it returns, the consumer is not
    // running and is never called again.
    int remove_stream(unsigned user_id, int payload_type);

    // False when the socket could not be opened: nothing is received then.
    bool is_receiving() const { return m_isRunning; }
    unsigned short port() const { return m_port; }
    // Datagrams dropped because the queue was full.
    std::size_t dropped_count() const { return m_queue.dropped_count(); }

protected:
    void run() override;

private:
    using stream_key = std::pair<std::uint32_t, int>; // SSRC as on the wire, payload type
    using consumer = std::pair<packet_fn, void *>;

    void on_datagram(const std::uint8_t *data, std::size_t size);
    void send_registration();
    void dispatch(const media_packet_t &packet);
    std::chrono::milliseconds idle_wait() const;

    const unsigned short m_port;
    std::uint8_t m_registration[4];
    std::unique_ptr<udp_client> m_client;
    std::atomic<bool> m_isRunning{false};
    std::atomic<bool> m_isMediaReady{false};
    vz8semaphore m_work; // posted once per queued datagram and at destruction
    drop_oldest_queue<media_packet_t> m_queue;
    vz8mutex m_tableMutex; // held while a datagram is handed on
    consumer m_audio{nullptr, nullptr};        // guarded by m_tableMutex
    std::map<stream_key, consumer> m_streams; // guarded by m_tableMutex
};
