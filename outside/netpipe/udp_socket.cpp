/*
 * Wraps a non-blocking IPv4 UDP socket for clients and servers. connect_to() and bind_to() both
 * resolve the address, create the descriptor through open_nonblocking() and then attach it, after
 * which datagrams can flow. Since reads never block, a caller pairs wait_readable() with receive()
 * or receive_from() and reads on until one returns 0 or less. The descriptor lives until the
 * destructor closes it.
 */
#include "udp_socket.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool resolve_ipv4(const std::string &address, std::uint16_t port, sockaddr_in &out)
{
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    // A dotted address is parsed directly; only other text reaches the name lookup, which can
    // block.
    if (inet_pton(AF_INET, address.c_str(), &out.sin_addr) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(address.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    // The first result wins. Its address is copied out before the list is freed, and the port set
    // above stays.
    out.sin_addr = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

udp_socket::~udp_socket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool udp_socket::open_nonblocking()
{
    // One object makes one socket in its life: a second connect_to() or bind_to() fails here, even
    // after a failed first attempt.
    if (m_fd >= 0)
        return false;
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    // Bursts of chunked messages are bigger than the small default buffers.
    int buffer_bytes = 1 << 20;
    setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &buffer_bytes, sizeof buffer_bytes);
    setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &buffer_bytes, sizeof buffer_bytes);
    return true;
}

bool udp_socket::connect_to(const std::string &address, std::uint16_t port)
{
    sockaddr_in to{};
    // Resolving comes first, so an unknown name leaves no descriptor behind.
    if (!resolve_ipv4(address, port, to) || !open_nonblocking())
        return false;
    return ::connect(m_fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) == 0;
}

bool udp_socket::bind_to(const std::string &address, std::uint16_t port)
{
    sockaddr_in at{};
    if (!resolve_ipv4(address, port, at) || !open_nonblocking())
        return false;
    return ::bind(m_fd, reinterpret_cast<const sockaddr *>(&at), sizeof at) == 0;
}

std::uint16_t udp_socket::local_port() const
{
    sockaddr_in at{};
    socklen_t size = sizeof at;
    if (m_fd < 0 || getsockname(m_fd, reinterpret_cast<sockaddr *>(&at), &size) != 0)
        return 0;
    // After binding to port 0 this is how the caller learns the port the system picked.
    return ntohs(at.sin_port);
}

udp_socket::wait_result udp_socket::wait_readable(int timeout_ms) const
{
    pollfd entry{m_fd, POLLIN, 0};
    int ready = ::poll(&entry, 1, timeout_ms);
    // An interrupting signal counts as a time-out, so the wait may end early and callers should
    // loop.
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return wait_result::timed_out;
    return ready < 0 ? wait_result::failed : wait_result::readable;
}

long udp_socket::send(const std::uint8_t *data, std::size_t size) const
{
    return ::send(m_fd, data, size, MSG_NOSIGNAL);
}

long udp_socket::send_to(const std::uint8_t *data, std::size_t size, const sockaddr_in &to) const
{
    return ::sendto(m_fd, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&to),
                    sizeof to);
}

long udp_socket::receive(std::uint8_t *data, std::size_t size) const
{
    long got = ::recv(m_fd, data, size, 0);
    // "Nothing to read now" and an interrupted call become 0, leaving -1 for real socket errors.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    return got;
}

long udp_socket::receive_from(std::uint8_t *data, std::size_t size, sockaddr_in &from) const
{
    socklen_t from_size = sizeof from;
    long got = ::recvfrom(m_fd, data, size, 0, reinterpret_cast<sockaddr *>(&from), &from_size);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    return got;
}
