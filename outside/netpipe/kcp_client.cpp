/*
 * Runs a message link over one connected UDP socket. connect() does the hello and welcome exchange
 * on the caller's thread, then creates the protocol object and starts the pump thread. The pump
 * feeds arriving datagrams into the protocol and moves complete messages to m_messages, where
 * receive() picks them up; send() hands frames to the protocol directly from the caller's thread.
 * m_kcp is used only under m_linkMutex, and closing or breaking the link sets a flag under that
 * mutex and wakes the waiting receiver.
 */
#include "kcp_client.h"

#include "handshake.h"
#include "kcp_core.h"
#include "kcp_settings.h"
#include "udp_socket.h"

#include "os/tick.h"

#include <chrono>
#include <cstring>
#include <random>

namespace {

constexpr int pump_wait_ms = 5;             // socket wait of the pump between updates
constexpr int hello_repeat_ms = 100;        // a lost hello is sent again after this
constexpr std::size_t backlog_limit = 8192; // segments queued before send() refuses

// Draws again on 0, so a conversation id is never 0.
std::uint32_t new_conv()
{
    std::random_device random;
    std::uint32_t conv = 0;
    while (conv == 0)
        conv = random();
    return conv;
}

} // namespace

std::unique_ptr<kcp_client> kcp_client::create(const char *address, unsigned short port)
{
    return std::unique_ptr<kcp_client>(new kcp_client(address ? address : "", port));
}

kcp_client::kcp_client(std::string address, unsigned short port)
    : m_address(std::move(address)), m_port(port)
{
}

kcp_client::~kcp_client()
{
    close();
}

int kcp_client::connect()
{
    if (m_socket)
        return -1;
    m_socket = std::make_unique<udp_socket>();
    if (!m_socket->connect_to(m_address, m_port))
        return -1;
    std::uint32_t conv = new_conv();
    int result = await_welcome(conv);
    if (result != 0)
        return result;
    {
        // A close() that came during the handshake is noticed here, before m_kcp exists.
        std::lock_guard<std::mutex> lock(m_linkMutex);
        if (m_isClosed)
            return -1;
        // Called from inside m_kcp while m_linkMutex is held, so it must not lock that mutex.
        m_kcp = std::make_unique<kcp_core>(conv, [this](const std::uint8_t *data, std::size_t size) {
            m_socket->send(data, size);
        });
        kcp_settings::apply(*m_kcp);
    }
    m_pump = std::thread([this] { pump(); });
    return 0;
}

int kcp_client::await_welcome(std::uint32_t conv)
{
    std::uint8_t hello[handshake::bytes];
    handshake::put(hello, handshake::hello, conv);
    const std::uint32_t started = os::tickMs();
    std::uint8_t reply[64];
    // Each round repeats the hello and waits up to 100 ms, so a silent server gets about 30 hellos
    // in the default 3000 ms, and a close() is seen at the next round.
    while (os::tickMs() - started < m_connectTimeoutMs) {
        if (is_closed())
            return -1;
        if (m_socket->send(hello, sizeof hello) < 0)
            return -2;
        if (m_socket->wait_readable(hello_repeat_ms) != udp_socket::wait_result::readable)
            continue;
        long got = m_socket->receive(reply, sizeof reply);
        if (got < 0)
            return -2; // the port refused: nobody listens there
        std::uint32_t kind = 0;
        std::uint32_t answered = 0;
        // The id must match too, so a welcome meant for another conversation does not complete
        // this one.
        if (handshake::parse(reply, static_cast<std::size_t>(got), kind, answered)
            && kind == handshake::welcome && answered == conv)
            return 0;
    }
    return -2;
}

bool kcp_client::is_closed()
{
    std::lock_guard<std::mutex> lock(m_linkMutex);
    return m_isClosed;
}

void kcp_client::pump()
{
    for (;;) {
        // Waits without the lock so that send() and receive() can proceed meanwhile; the short
        // time-out keeps update() running on a quiet socket.
        udp_socket::wait_result ready = m_socket->wait_readable(pump_wait_ms);
        if (ready == udp_socket::wait_result::readable)
            read_datagrams();
        std::lock_guard<std::mutex> lock(m_linkMutex);
        // Also ends the pump when read_datagrams() has just marked the link broken.
        if (m_isClosed || m_isBroken)
            return;
        m_kcp->update(os::tickMs());
        if (m_kcp->dead()) {
            m_isBroken = true;
            m_messageArrived.notify_all();
            return;
        }
    }
}

void kcp_client::read_datagrams()
{
    std::uint8_t datagram[65536];
    for (;;) {
        long got = m_socket->receive(datagram, sizeof datagram);
        if (got == 0)
            return;
        // Locked per datagram, not for the whole drain, so other threads get a turn under heavy
        // traffic.
        std::lock_guard<std::mutex> lock(m_linkMutex);
        if (got < 0) {
            m_isBroken = true;
            m_messageArrived.notify_all();
            return;
        }
        // A repeated welcome or a stray datagram is simply not taken by the protocol.
        m_kcp->input(datagram, static_cast<std::size_t>(got));
        std::vector<std::uint8_t> message;
        bool arrived = false;
        while (m_kcp->recv(message) >= 0) {
            m_messages.push_back(std::move(message));
            arrived = true;
        }
        if (arrived) {
            m_kcp->flush(); // acknowledge at once: the peer's retransmit clock is short
            m_messageArrived.notify_all();
        }
    }
}

int kcp_client::send(const msg_header *header, const void *payload, unsigned length)
{
    if (!header || length > 0xFFFF || (length > 0 && !payload))
        return -1;
    std::vector<std::uint8_t> frame(msg_frame::header_bytes + length);
    msg_header wire = *header;
    // The length on the wire comes from the argument; whatever the caller left in the header's
    // length field is ignored.
    wire.length = static_cast<std::uint16_t>(length);
    msg_frame::put_header(frame.data(), wire);
    if (length > 0)
        std::memcpy(frame.data() + msg_frame::header_bytes, payload, length);
    std::lock_guard<std::mutex> lock(m_linkMutex);
    if (!m_kcp || m_isClosed || m_isBroken)
        return -1;
    if (m_kcp->waiting_segments() > backlog_limit)
        return -2;
    if (m_kcp->send(frame.data(), frame.size()) != 0)
        return -2;
    // Sends now instead of at the next timed flush. Until the pump's first update() this does
    // nothing and the frame waits in the queue.
    m_kcp->flush();
    return 0;
}

int kcp_client::receive(msg_header *header, void *payload, unsigned max_payload, bool *timed_out)
{
    std::vector<std::uint8_t> message;
    {
        std::unique_lock<std::mutex> lock(m_linkMutex);
        if (!m_kcp)
            return -1;
        bool woke = m_messageArrived.wait_for(lock, std::chrono::milliseconds(m_receiveTimeoutMs), [this] {
            return !m_messages.empty() || m_isClosed || m_isBroken;
        });
        // The order of these checks matters: close() wins even over queued messages, while a
        // broken link is reported only after the messages that arrived before it have been handed
        // out.
        if (m_isClosed)
            return -1;
        if (!woke) {
            if (timed_out)
                *timed_out = true;
            return -1;
        }
        if (m_messages.empty())
            return -2;
        message = std::move(m_messages.front());
        m_messages.pop_front();
    }
    if (message.size() < msg_frame::header_bytes)
        return -2; // the peer does not speak our framing
    std::size_t payload_bytes = message.size() - msg_frame::header_bytes;
    // The message has already left the queue, so the next call returns the one after it.
    if (payload_bytes > max_payload || (payload_bytes > 0 && !payload))
        return -3;
    *header = msg_frame::get_header(message.data());
    if (payload_bytes > 0)
        std::memcpy(payload, message.data() + msg_frame::header_bytes, payload_bytes);
    return static_cast<int>(message.size());
}

void kcp_client::close()
{
    {
        std::lock_guard<std::mutex> lock(m_linkMutex);
        m_isClosed = true;
        m_messageArrived.notify_all();
    }
    // A thread cannot join itself, hence the id check. The join lets the destructor free the
    // socket and the protocol object with no pump still using them.
    if (m_pump.joinable() && m_pump.get_id() != std::this_thread::get_id())
        m_pump.join();
}
