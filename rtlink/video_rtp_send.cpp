/*
 * Turns encoded frames into protected datagrams and can send recent ones again. send_frame() hands
 * a frame to the generator, which calls back on_packet(); that sends the datagram over UDP and
 * files a copy in the history, where resend() finds it by sequence number. The history has its own
 * mutex because resend() may run on another thread.
 */
#include "video_rtp_send.h"

#include "gen_fec_packet.h"
#include "udp_client.h"
#include "udp_socket.h" // udp_client destroys its socket inline

namespace {

// a is newer than b modulo 2^32.
bool newer(unsigned a, unsigned b)
{
    // The unsigned difference wraps, so 5 counts as newer than 4294967290: the difference is 11,
    // below half the range.
    return a != b && a - b < 0x80000000u;
}

} // namespace

video_rtp_send::video_rtp_send(const char *mcu_address, int port, unsigned ssrc, int media_type)
    : m_generator(gen_fec_packet::create(ssrc, on_packet, this)), m_udp(std::make_unique<udp_client>())
{
    if (!mcu_address || port <= 0 || port > 65535
        || m_udp->open(mcu_address, static_cast<unsigned short>(port), nullptr) < 0)
        return;
    m_isConnected = true;
    // Media types 1, 4 and 8 give 102, 105 and 109 here, so none of them equals the 101 passed
    // beside it.
    m_generator->configure(1, static_cast<unsigned char>(media_type + 101), 101,
                           static_cast<unsigned char>(media_type));
    set_fec_level(10);
}

video_rtp_send::~video_rtp_send()
{
    m_udp->close();
}

int video_rtp_send::send_frame(const unsigned char *bytes, unsigned length, unsigned timestamp,
                               int frame_type)
{
    if (!m_isConnected)
        return -1;
    if (m_isFirstFrame) {
        m_oldestTimestamp = timestamp;
        m_isFirstFrame = false;
    } else if (!newer(timestamp, m_lastTimestamp)) {
        // A repeated or older timestamp becomes one past the last, so a second 5000 goes out as
        // 5001; remember() tells frames apart by timestamp alone.
        timestamp = m_lastTimestamp + 1;
    }
    m_lastTimestamp = timestamp;
    m_generator->protect(bytes, length, timestamp, frame_type == 1);
    return 0;
}

void video_rtp_send::on_packet(const unsigned char *datagram, unsigned length, unsigned timestamp,
                               unsigned short sequence_number, void *user)
{
    auto *self = static_cast<video_rtp_send *>(user);
    self->m_udp->send(datagram, length);
    self->remember(datagram, length, sequence_number, timestamp);
}

// Keeps a copy; then lets at most one old frame leave the front, so the history spans a
// little over two seconds without a pass over all of it.
void video_rtp_send::remember(const unsigned char *datagram, unsigned length,
                              unsigned short sequence_number, unsigned timestamp)
{
    vz8mutex_lock lock(m_historyMutex);
    m_history.emplace(sequence_number,
                      sent_packet{std::vector<unsigned char>(datagram, datagram + length),
                                  sequence_number, timestamp});
    // With 1000 as the oldest, a datagram stamped 3000 evicts nothing and one stamped 3001 evicts
    // the frame of 1000. A small timestamp wraps in the subtraction, which newer() still reads as
    // older.
    if (!newer(timestamp - history_span, m_oldestTimestamp))
        return;
    while (!m_history.empty() && m_history.begin()->second.timestamp == m_oldestTimestamp)
        m_history.erase(m_history.begin());
    if (!m_history.empty())
        m_oldestTimestamp = m_history.begin()->second.timestamp;
}

void video_rtp_send::resend(const unsigned short *sequence_numbers, int count)
{
    if (!sequence_numbers)
        return;
    vz8mutex_lock lock(m_historyMutex);
    for (int i = 0; i < count; ++i) {
        auto found = m_history.find(sequence_numbers[i]);
        if (found != m_history.end())
            m_udp->send(found->second.bytes.data(), found->second.bytes.size());
    }
}

video_rtp_send::protection video_rtp_send::protection_for(int percent)
{
    // Integer division truncates: 10 percent gives 25 and 30 percent gives 76.
    const int rate = percent * 255 / 100;
    return {{rate, 30}, {rate, 60}};
}

void video_rtp_send::set_fec_level(int percent)
{
    const protection level = protection_for(percent);
    m_generator->set_protection(&level.delta, &level.key);
}
