/*
 * Gives a worker thread blocking-style connect, write and read on a non-blocking socket. Waits for
 * the socket go through waitFor(), which polls it together with the Waker's descriptor. A stop
 * ends any of these waits; a plain wake ends only a read, and one that arrives during connect() or
 * writeAll() is kept in m_wasWokenMeanwhile for the next readInto(). When a read or write reports
 * Closed, the descriptor stays open until close() or the next connect().
 */
#include "TcpSocket.h"

#include "Deadline.h"
#include "FrameSplitter.h"
#include "Waker.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tcpframe {

namespace {

// Frees the resolver's list on each way out of connect().
struct AddressList
{
    addrinfo *head = nullptr;
    ~AddressList() { if (head) freeaddrinfo(head); }
};

int openNonBlocking(const addrinfo &address)
{
    // Non-blocking, so that waiting happens in poll(), where a wake is noticed. SOCK_CLOEXEC keeps
    // the descriptor out of programs started with exec.
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address.ai_protocol);
    if (fd < 0)
        return -1;
    const int on = 1;
    // Chat lines and file frames are small and want to leave at once.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

} // namespace

TcpSocket::Result TcpSocket::connect(const std::string &host, std::uint16_t port, int timeoutMs)
{
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    AddressList addresses;
    const std::string service = std::to_string(port);
    if (host.empty() || getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses.head) != 0)
        return Result::Failed;
    // Tries the addresses in the resolver's order, so a host whose IPv6 address fails can still be
    // reached by IPv4. A failed attempt is closed before the next one reuses m_fd.
    for (const addrinfo *address = addresses.head; address; address = address->ai_next) {
        m_fd = openNonBlocking(*address);
        if (m_fd < 0)
            continue;
        if (::connect(m_fd, address->ai_addr, address->ai_addrlen) == 0)
            return Result::Ok;
        if (errno == EINPROGRESS) {
            const Result waited = waitFor(POLLOUT, timeoutMs, OnWake::KeepWaiting);
            int error = 0;
            socklen_t length = sizeof error;
            // Writable only means that the attempt is over. SO_ERROR tells how: 0 is connected,
            // ECONNREFUSED a refusal.
            if (waited == Result::Ok && ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0
                && error == 0)
                return Result::Ok;
            // With KeepWaiting, Woken can only mean a stop, so the remaining addresses are not
            // tried.
            if (waited == Result::Woken) {
                close();
                return waited;
            }
        }
        close();
    }
    return Result::Failed;
}

TcpSocket::Result TcpSocket::writeAll(const std::string &bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        // The kernel may take just a part: if 60000 of 100000 bytes go, the next round starts at
        // offset 60000. MSG_NOSIGNAL turns a write to a closed connection into an error instead of
        // a SIGPIPE that would end the process.
        const ssize_t sent = ::send(m_fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (sent > 0) {
            written += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const Result waited = waitFor(POLLOUT, -1, OnWake::KeepWaiting);
            if (waited != Result::Ok)
                return waited;
            continue;
        }
        return Result::Closed;
    }
    return Result::Ok;
}

TcpSocket::Result TcpSocket::readInto(FrameSplitter &splitter, int timeoutMs)
{
    const Result waited = waitFor(POLLIN, timeoutMs, OnWake::Return);
    if (waited != Result::Ok)
        return waited;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t received = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (received > 0) {
            splitter.append(buffer, static_cast<std::size_t>(received));
            return Result::Ok;
        }
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Result::Ok; // a spurious wake-up: nothing to add
        // Reached for 0, the peer's orderly end, and for the remaining errors.
        return Result::Closed;
    }
}

void TcpSocket::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

TcpSocket::Result TcpSocket::waitFor(short events, int timeoutMs, OnWake onWake)
{
    if (m_fd < 0)
        return Result::Closed;
    const Deadline deadline(timeoutMs);
    for (;;) {
        if (m_waker.isStopping())
            return Result::Woken;
        // Reports a remembered wake once, before looking at the socket, even when bytes are ready.
        if (onWake == OnWake::Return && m_wasWokenMeanwhile) {
            m_wasWokenMeanwhile = false;
            return Result::Woken;
        }
        pollfd entries[2] = {{m_fd, events, 0}, {m_waker.fd(), POLLIN, 0}};
        const int ready = ::poll(entries, 2, deadline.leftMs());
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Result::Failed;
        if (ready == 0)
            return Result::TimedOut;
        // Drained first, or poll() would return at once forever. The next round then decides:
        // Return reports the wake, KeepWaiting polls again for the time left.
        if (entries[1].revents) {
            m_waker.drain();
            m_wasWokenMeanwhile = true;
            continue;
        }
        // Errors and hang-ups count as ready: the following call finds out which.
        return Result::Ok;
    }
}

} // namespace tcpframe
