#pragma once

#include <cstdint>
#include <string>

namespace tcpframe {

class FrameSplitter;
class Waker;

// One blocking-style TCP connection for a worker thread. Every wait also watches the
// owner's Waker and returns Woken when it fires, so the owner can stop the thread at
// any moment. Not thread-safe: only the worker uses it.
class TcpSocket
{
public:
    enum class Result { Ok, Woken, TimedOut, Closed, Failed };

    explicit TcpSocket(Waker &waker) : m_waker(waker) {}
    ~TcpSocket() { close(); }
    TcpSocket(const TcpSocket &) = delete;
    TcpSocket &operator=(const TcpSocket &) = delete;

    // Resolves `host` (name or IPv4/IPv6 text) and connects within `timeoutMs`.
    Result connect(const std::string &host, std::uint16_t port, int timeoutMs);

    // Writes every byte; waits for room in the socket as long as needed. Only a stop
    // interrupts it (Woken), so a wake for queued work never cuts a frame in half.
    Result writeAll(const std::string &bytes);

    // Waits up to `timeoutMs` for bytes (negative: without limit) and appends what
    // arrived to `splitter`. Closed: the peer ended the connection. Woken: a wake
    // came (also one that came during an earlier write), or a stop.
    Result readInto(FrameSplitter &splitter, int timeoutMs);

    void close();
    bool isOpen() const { return m_fd >= 0; }

private:
    enum class OnWake { Return, KeepWaiting };

    // Waits for `events` on the socket, for a stop, and with OnWake::Return for a wake.
    Result waitFor(short events, int timeoutMs, OnWake onWake);

    Waker &m_waker;
    int m_fd = -1;
    bool m_wasWokenMeanwhile = false; // a wake drained during a write, owed to readInto
};

} // namespace tcpframe
