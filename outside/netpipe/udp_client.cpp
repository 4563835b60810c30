/*
 * Runs one connected UDP socket with an optional receive thread. open() connects, stores the
 * callback and starts receive_loop(), which polls in short slices until m_isRunning turns false.
 * send() goes straight to the socket on the caller's thread.
 */
#include "udp_client.h"

#include "udp_socket.h"

#include <vector>

namespace {
constexpr int receive_wait_ms = 20; // how soon close() is noticed by the receive thread
}

udp_client::~udp_client()
{
    close();
}

int udp_client::open(const char *address, unsigned short port, receive_fn on_datagram)
{
    if (m_socket || !address)
        return -1;
    m_socket = std::make_unique<udp_socket>();
    if (!m_socket->connect_to(address, port)) {
        m_socket.reset();
        return -1;
    }
    // The callback must be in place before the thread starts, since receive_loop() reads it
    // without a lock.
    m_onDatagram = std::move(on_datagram);
    if (m_onDatagram) {
        m_isRunning = true;
        m_receiver = std::thread([this] { receive_loop(); });
    }
    return 0;
}

long udp_client::send(const void *data, std::size_t size)
{
    if (!m_socket || !data)
        return -1;
    return m_socket->send(static_cast<const std::uint8_t *>(data), size);
}

void udp_client::receive_loop()
{
    // Larger than any UDP payload, so no datagram is cut short.
    std::vector<std::uint8_t> datagram(65536);
    while (m_isRunning) {
        if (m_socket->wait_readable(receive_wait_ms) != udp_socket::wait_result::readable)
            continue;
        long got = 0;
        while (m_isRunning && (got = m_socket->receive(datagram.data(), datagram.size())) > 0)
            m_onDatagram(datagram.data(), static_cast<std::size_t>(got));
        // A refused port (no one listens yet) is not fatal for a media path: keep going.
    }
}

void udp_client::close()
{
    m_isRunning = false;
    if (m_receiver.joinable())
        m_receiver.join();
}
