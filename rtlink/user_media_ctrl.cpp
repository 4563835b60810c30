/*
 * Keeps one video receiver per media type for a single remote user and asks the sender again for
 * the packets those receivers miss. Callers change the set through the add, remove and path-change
 * methods, while a thread started in the constructor walks the same map every period;
 * m_receiversMutex covers both. Packets do not pass through this class: the media receiver calls
 * each video receiver directly through a raw pointer, so a registration has to be gone before the
 * map lets its receiver go.
 */
#include "user_media_ctrl.h"

#include "media_recv.h"
#include "video_rtp_recv.h"

#include "byte_order.h"

user_media_ctrl::user_media_ctrl(unsigned user_id, send_fn send,
                                 void (*callback)(int, const void *, void *), void *owner,
                                 unsigned own_user_id, std::shared_ptr<media_recv> receiver)
    : m_userId(user_id), m_send(std::move(send)), m_callback(callback), m_owner(owner),
      m_ownUserId(own_user_id), m_receiver(std::move(receiver))
{
    // Set before start(), because run() tests the flag on entry; set afterwards, a quick new
    // thread could read false and end at once.
    m_isRunning = true;
    if (start() != 0)
        m_isRunning = false;
}

// The NACK thread ends first; then every stream is unregistered before its receiver
// goes, so no datagram reaches a receiver being destroyed.
user_media_ctrl::~user_media_ctrl()
{
    // Cleared before the post, so that the woken thread reads false and leaves without another
    // round of requests.
    m_isRunning = false;
    m_wake.post();
    quit();
    for (int type : {1, 4, 8})
        remove_video(type);
}

bool user_media_ctrl::add_video(int type)
{
    // The type doubles as a bit in received_types(), so just these three separate bits are let in.
    if (type != 1 && type != 4 && type != 8)
        return false;
    vz8mutex_lock lock(m_receiversMutex);
    if (m_receivers.count(type))
        return false;
    // The map's shared pointer keeps the receiver alive behind the raw pointer registered below.
    // With no media path the receiver is just stored, and set_media_recv() registers it later.
    auto receiver = std::make_shared<video_rtp_recv>(m_callback, m_owner, m_userId, type);
    m_receivers.emplace(type, receiver);
    // The stream key is the type plus 101, so types 1, 4 and 8 register as 102, 105 and 109.
    // remove_video() and set_media_recv() must build the same key or the registration stays
    // behind.
    if (m_receiver)
        m_receiver->add_stream(&video_rtp_recv::on_packet, receiver.get(), m_userId, type + 101);
    return true;
}

bool user_media_ctrl::remove_video(int type)
{
    // Declared outside the locked block so that the reference outlives the lock. A caller still
    // holding a pointer from receiver_of() delays the destruction further.
    std::shared_ptr<video_rtp_recv> removed;
    {
        vz8mutex_lock lock(m_receiversMutex);
        if (m_receiver)
            m_receiver->remove_stream(m_userId, type + 101);
        auto found = m_receivers.find(type);
        if (found == m_receivers.end())
            return false;
        removed = std::move(found->second);
        m_receivers.erase(found);
    }
    return true; // the receiver's threads end here, outside our lock
}

// Streams move with their registrations, so none is left on a path the link dropped.
void user_media_ctrl::set_media_recv(std::shared_ptr<media_recv> receiver)
{
    vz8mutex_lock lock(m_receiversMutex);
    // The same path again changes nothing, which avoids taking working streams off and putting
    // them back.
    if (receiver == m_receiver)
        return;
    // The receivers themselves stay in the map with their state; just the registrations move. With
    // a null path they are left unregistered until a later call brings a new one.
    for (const auto &entry : m_receivers) {
        if (m_receiver)
            m_receiver->remove_stream(m_userId, entry.first + 101);
        if (receiver)
            receiver->add_stream(&video_rtp_recv::on_packet, entry.second.get(), m_userId, entry.first + 101);
    }
    m_receiver = std::move(receiver);
}

bool user_media_ctrl::is_receiving(int type) const
{
    vz8mutex_lock lock(m_receiversMutex);
    return m_receivers.count(type) != 0;
}

int user_media_ctrl::received_types() const
{
    vz8mutex_lock lock(m_receiversMutex);
    int types = 0;
    // Types 1 and 4 together give 5; no receivers give 0.
    for (const auto &entry : m_receivers)
        types |= entry.first;
    return types;
}

std::shared_ptr<video_rtp_recv> user_media_ctrl::receiver_of(int type) const
{
    vz8mutex_lock lock(m_receiversMutex);
    auto found = m_receivers.find(type);
    // The returned pointer stays usable after remove_video(), though the stream then gets no more
    // packets.
    return found == m_receivers.end() ? nullptr : found->second;
}

void user_media_ctrl::run()
{
    while (m_isRunning) {
        m_wake.wait(nack_period_ms);
        // The wait ends by timeout or by the destructor's post, so the flag is tested again before
        // sending.
        if (m_isRunning)
            send_nacks();
    }
}

// Builds the requests under the table lock and sends them after it, so the link's
// connection lock is never taken inside ours. A list is asked for again every period
// for as long as the receiver misses it.
void user_media_ctrl::send_nacks()
{
    std::vector<std::vector<std::uint8_t>> requests;
    {
        vz8mutex_lock lock(m_receiversMutex);
        for (const auto &entry : m_receivers) {
            int type = 0;
            const std::vector<std::uint16_t> missing = entry.second->nack_list(&type);
            std::vector<std::uint8_t> payload = nack_payload(m_userId, type, m_ownUserId, missing);
            // An empty payload means nothing is missing or the list is over the limit; that
            // receiver is skipped this round and looked at again in the next.
            if (!payload.empty())
                requests.push_back(std::move(payload));
        }
    }
    for (const std::vector<std::uint8_t> &payload : requests)
        m_send(nack_command, payload.data(), static_cast<unsigned>(payload.size()));
}

std::vector<std::uint8_t> user_media_ctrl::nack_payload(unsigned remote_user_id, int media_type,
                                                        unsigned own_user_id,
                                                        const std::vector<std::uint16_t> &missing)
{
    if (missing.empty() || missing.size() > max_nack_numbers)
        return {};
    // Four 32-bit fields take 16 bytes and each number 2 more: three missing numbers make 22
    // bytes, with the numbers at offsets 16, 18 and 20.
    std::vector<std::uint8_t> payload(16 + 2 * missing.size());
    byte_order::put_be32(payload.data(), remote_user_id);
    byte_order::put_be32(payload.data() + 4, static_cast<std::uint32_t>(media_type));
    byte_order::put_be32(payload.data() + 8, static_cast<std::uint32_t>(missing.size()));
    byte_order::put_be32(payload.data() + 12, own_user_id);
    for (std::size_t i = 0; i < missing.size(); ++i)
        byte_order::put_be16(payload.data() + 16 + 2 * i, missing[i]);
    return payload;
}
