#pragma once

#include "lthread.h"
#include "vz8mutex.h"
#include "vz8semaphore.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <cstdint>
#include <vector>

class media_recv;
class video_rtp_recv;

// What one other member's media needs on this side: a receiver per video type received
// from them, registered with the media receiver, and on its own thread every 50 ms the
// retransmission requests (command 13) for what those receivers miss.
class user_media_ctrl : public lthread
{
public:
    // Sends a command with its payload through the link (retransmission requests).
    using send_fn = std::function<int(unsigned command, const void *payload, unsigned length)>;

    // How often missing numbers are asked for again (ms).
    static constexpr unsigned nack_period_ms = 50;
    // The retransmission request command.
    static constexpr unsigned nack_command = 13;

    user_media_ctrl(unsigned user_id, send_fn send, void (*callback)(int, const void *, void *),
                    void *owner, unsigned own_user_id, std::shared_ptr<media_recv> receiver);
    ~user_media_ctrl() override;

    // Starts receiving a video type (1, 4, 8); false when it is received already.
    bool add_video(int type);
    // Stops receiving a type; false when it was not received.
    bool remove_video(int type);
    bool is_receiving(int type) const;
    // OR of the types received.
    int received_types() const;
    // The link's media path changed (null: it has none); the streams register there.
    void set_media_recv(std::shared_ptr<media_recv> receiver);
    // The receiver of a type, or null.
    std::shared_ptr<video_rtp_recv> receiver_of(int type) const;

    // Most sequence numbers one retransmission request carries; a longer list waits.
    static constexpr std::size_t max_nack_numbers = 2000;
    // The payload of a retransmission request (command 13), all fields big-endian:
    // publisher, media type, count, asking user, then the numbers in order. Empty when
    // there is nothing to ask for or more than max_nack_numbers.
    static std::vector<std::uint8_t> nack_payload(unsigned remote_user_id, int media_type,
                                                  unsigned own_user_id,
                                                  const std::vector<std::uint16_t> &missing);

protected:
    void run() override;

private:
    void send_nacks();

    const unsigned m_userId;
    send_fn m_send;
    void (*const m_callback)(int, const void *, void *);
    void *const m_owner;
    const unsigned m_ownUserId;
    std::atomic<bool> m_isRunning{false};
    vz8semaphore m_wake; // posted only at destruction, to end the NACK wait at once

    // Taken before a receiver's locks and before the media receiver's table lock.
    mutable vz8mutex m_receiversMutex; // guards m_receiver and m_receivers
    std::shared_ptr<media_recv> m_receiver; // null while the link has no media path
    std::map<int, std::shared_ptr<video_rtp_recv>> m_receivers; // by media type
};
