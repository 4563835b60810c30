#pragma once

#include <functional>
#include <memory>
#include <cstdint>
#include <set>
#include <vector>

class media_recv;

// What one other member's media needs on this side: the video types received from
// them and (with the receivers) the repair requests sent back for them.
class user_media_ctrl
{
public:
    // Sends a command with its payload through the link (retransmission requests).
    using send_fn = std::function<int(unsigned command, const void *payload, unsigned length)>;

    user_media_ctrl(unsigned user_id, send_fn send, void (*callback)(int, const void *, void *),
                    void *owner, unsigned own_user_id, std::shared_ptr<media_recv> receiver);

    // Starts receiving a video type (1, 4, 8); false when it is received already.
    bool add_video(int type);
    // Stops receiving a type; false when it was not received.
    bool remove_video(int type);
    bool is_receiving(int type) const { return m_types.count(type) != 0; }
    // OR of the types received.
    int received_types() const;

    // Most sequence numbers one retransmission request carries; a longer list waits.
    static constexpr std::size_t max_nack_numbers = 2000;
    // The payload of a retransmission request (command 13), all fields big-endian:
    // publisher, media type, count, asking user, then the numbers in order. Empty when
    // there is nothing to ask for or more than max_nack_numbers.
    static std::vector<std::uint8_t> nack_payload(unsigned remote_user_id, int media_type,
                                                  unsigned own_user_id,
                                                  const std::vector<std::uint16_t> &missing);

private:
    const unsigned m_userId;
    send_fn m_send;
    void (*const m_callback)(int, const void *, void *);
    void *const m_owner;
    const unsigned m_ownUserId;
    std::shared_ptr<media_recv> m_receiver;
    std::set<int> m_types;
};
