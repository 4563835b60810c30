#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <netinet/in.h>

// A UDP socket (IPv4) owned by one object; closed by the destructor. The shells of
// netpipe and the fake servers share it.
class udp_socket
{
public:
    enum class wait_result { readable, timed_out, failed };

    udp_socket() = default;
    ~udp_socket();
    udp_socket(const udp_socket &) = delete;
    udp_socket &operator=(const udp_socket &) = delete;

    // Makes the socket and connects it to address:port (a dotted IPv4 address or a
    // host name). False when the address does not resolve or the socket fails.
    bool connect_to(const std::string &address, std::uint16_t port);

    // Makes the socket and binds it to address:port (port 0: the system picks).
    bool bind_to(const std::string &address, std::uint16_t port);

    // The port the socket is bound to, 0 when none.
    std::uint16_t local_port() const;

    // Waits at most `timeout_ms` for a datagram (or an error) to read.
    wait_result wait_readable(int timeout_ms) const;

    // Sends on a connected socket: bytes sent, or -1.
    long send(const std::uint8_t *data, std::size_t size) const;
    long send_to(const std::uint8_t *data, std::size_t size, const sockaddr_in &to) const;

    // Reads one datagram without blocking: its size, 0 when none waits, -1 on an error
    // such as a refused port (a connected socket learns it from the ICMP answer).
    long receive(std::uint8_t *data, std::size_t size) const;
    long receive_from(std::uint8_t *data, std::size_t size, sockaddr_in &from) const;

    bool is_open() const { return m_fd >= 0; }

private:
    bool open_nonblocking();

    int m_fd = -1;
};

// Resolves an IPv4 address or host name; false when it does not resolve.
bool resolve_ipv4(const std::string &address, std::uint16_t port, sockaddr_in &out);
