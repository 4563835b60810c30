#pragma once

#include "msg_header.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class kcp_core;
class udp_socket;

// A reliable, ordered message link over KCP on a connected UDP socket. Each message is
// a msg_header and up to 65535 payload bytes. After connect() a pump thread of the
// client reads the socket and drives the protocol; send() may come from any thread,
// receive() from one thread at a time; close() from any thread unblocks receive().
class kcp_client
{
public:
    // Makes a client for address:port; nothing is sent before connect(). Never null.
    static std::unique_ptr<kcp_client> create(const char *address, unsigned short port);
    ~kcp_client();
    kcp_client(const kcp_client &) = delete;
    kcp_client &operator=(const kcp_client &) = delete;

    // Opens the conversation with the server's welcome. 0 on success; -1 when the
    // address does not resolve or the socket fails; -2 when the server is unreachable
    // (port refused, or no welcome within the connect time-out).
    int connect();

    // Queues one message; the payload may be null when length is 0. 0 on success;
    // -1 when not connected, closed or broken; -2 when the peer stopped taking data and
    // the backlog is full. Any thread.
    int send(const msg_header *header, const void *payload, unsigned length);

    // Waits for the next message: fills `header` and copies its payload (at most
    // `max_payload` bytes) to `payload`. Returns 8 + the payload bytes that arrived
    // (the header's length field is as the peer wrote it), or a negative value: -1 on a
    // time-out (then `*timed_out` is set), on close() or when not connected, -2 when the
    // link broke, -3 when the payload does not fit `max_payload` (it is dropped).
    int receive(msg_header *header, void *payload, unsigned max_payload, bool *timed_out);

    // Ends the link: a pending connect() gives up, the pump stops and a pending
    // receive() returns. Any thread.
    void close();

    // Time-outs in milliseconds; set before connect() (defaults 3000 and 3000).
    void set_receive_timeout(unsigned ms) { m_receiveTimeoutMs = ms; }
    void set_connect_timeout(unsigned ms) { m_connectTimeoutMs = ms; }

private:
    kcp_client(std::string address, unsigned short port);
    int await_welcome(std::uint32_t conv);
    bool is_closed();
    void pump();
    void read_datagrams();

    const std::string m_address;
    const unsigned short m_port;
    unsigned m_receiveTimeoutMs = 3000;
    unsigned m_connectTimeoutMs = 3000;
    std::unique_ptr<udp_socket> m_socket;
    std::thread m_pump;

    std::mutex m_linkMutex; // guards everything below
    std::condition_variable m_messageArrived;
    std::unique_ptr<kcp_core> m_kcp;
    std::deque<std::vector<std::uint8_t>> m_messages;
    bool m_isClosed = false;
    bool m_isBroken = false;
};
