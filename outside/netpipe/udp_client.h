#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class udp_socket;

// A UDP socket connected to one server, with a receive thread that hands every
// datagram to a callback. send() may come from any thread.
class udp_client
{
public:
    // Called on the receive thread with each datagram; the bytes are valid only
    // during the call.
    using receive_fn = std::function<void(const std::uint8_t *data, std::size_t size)>;

    udp_client() = default;
    ~udp_client();
    udp_client(const udp_client &) = delete;
    udp_client &operator=(const udp_client &) = delete;

    // Connects to address:port and starts the receive thread (when `on_datagram` is
    // set). 0 on success, -1 when the address does not resolve or the socket fails.
    int open(const char *address, unsigned short port, receive_fn on_datagram);

    // Sends one datagram: the bytes sent, or -1 (not open, or the send failed).
    long send(const void *data, std::size_t size);

    // Stops the receive thread; no callback comes after it returns. Idempotent.
    void close();

private:
    void receive_loop();

    std::unique_ptr<udp_socket> m_socket;
    receive_fn m_onDatagram;
    std::atomic<bool> m_isRunning{false};
    std::thread m_receiver;
};
