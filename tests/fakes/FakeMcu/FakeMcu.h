#pragma once

#include "FakeMcuFaults.h"
#include "FakeMcuMedia.h"
#include "FakeMcuRoom.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <netinet/in.h>

class kcp_core;
class udp_socket;

// A fake classroom media server on 127.0.0.1: the signalling for several members of one
// room over KCP and the forwarding of their media over UDP (see README.md for its
// rules), with hooks for tests. Its own thread serves the sockets; every public
// function may be called from any thread.
class FakeMcu
{
public:
    using Bytes = FakeMcuRoom::Bytes;
    struct Message
    {
        std::uint32_t userId; // 0 before the member joined
        std::uint32_t command;
        Bytes payload;
    };

    FakeMcu();
    ~FakeMcu();
    FakeMcu(const FakeMcu &) = delete;
    FakeMcu &operator=(const FakeMcu &) = delete;

    // Binds the well-known, room and media ports and starts serving: system-picked, or
    // `firstPort` and the two after it.
    bool start(std::uint16_t firstPort = 0);
    void stop();

    std::uint16_t port() const { return m_port; }           // port negotiation (22/23)
    std::uint16_t roomPort() const { return m_roomPort; }   // the members' links
    std::uint16_t mediaPort() const { return m_mediaPort; } // named in 7, 24, 25, 29, 53

    // Sends any command to a joined member. False when it is not joined.
    bool inject(std::uint32_t userId, std::uint32_t command, const Bytes &payload);
    // Sends a raw frame (header and payload as written on the wire) to a member.
    bool injectFrame(std::uint32_t userId, const Bytes &frame);
    // Holds the next message with `command` to any member for `delayMs`.
    void delayNext(std::uint32_t command, int delayMs);
    // Ends a member's link with 42 and takes it out of the room.
    bool endLink(std::uint32_t userId);
    // A silent member gets nothing more (its datagrams are still acknowledged).
    void setSilent(std::uint32_t userId, bool isSilent);
    // After start(): every member who joins hears the class state (29) on its own.
    void setClassStateOnJoin(bool isSent);
    // Replaces the answer to the port request by this raw frame.
    void setPortReplyFrame(const Bytes &frame);

    // Every message received from members, in arrival order.
    std::vector<Message> received() const;
    // Waits until `count` messages with `command` came from `userId`.
    bool waitForCommand(std::uint32_t userId, std::uint32_t command, int timeoutMs, int count = 1) const;
    std::vector<std::uint32_t> users() const;

    // Every datagram that reached the media port (the latest mediaRecordLimit ones), in
    // arrival order, with the member it came from.
    std::vector<MediaDatagram> mediaReceived() const;
    // Waits until `count` datagrams matching `match` were received (counting those before
    // the call). `match` runs under the fake's lock and must not call it.
    bool waitForMedia(const std::function<bool(const MediaDatagram &)> &match, int timeoutMs,
                      int count = 1) const;
    // The same for datagrams of one member and RTP payload type (-1: registration).
    bool waitForMedia(std::uint32_t userId, int payloadType, int timeoutMs, int count = 1) const;
    // Faults on the way from the fake to the members: random rates, and a filter that
    // decides single datagrams (it runs on the server thread and must not call the fake).
    void setMediaFaults(const MediaFaultRates &rates);
    void setMediaFilter(FakeMcuFaults::Filter filter);
    // Every datagram forwarded to a member, with its fault, in forwarding order.
    std::vector<MediaForward> mediaForwarded() const;
    // Received datagrams kept for mediaReceived(); the oldest go first.
    static constexpr std::size_t mediaRecordLimit = 50000;

private:
    struct Session;
    struct Delayed
    {
        std::uint32_t dueMs;
        std::uint32_t userId;
        Bytes frame;
    };

    void serve();
    void drain(udp_socket &socket, bool isNegotiation);
    void onDatagram(udp_socket &socket, bool isNegotiation, const sockaddr_in &from,
                    const std::uint8_t *data, std::size_t size);
    void onMessage(Session &session, const Bytes &frame);
    void deliver(const std::vector<FakeMcuRoom::Outgoing> &outgoing);
    void sendFrame(std::uint32_t userId, const Bytes &frame);
    void sendOnSession(Session &session, const Bytes &frame);
    Session *sessionOf(std::uint32_t userId);
    void sendDueDelayed(std::uint32_t nowMs);
    void drainMedia();
    void onMediaDatagram(const sockaddr_in &from, FakeMcuRoom::Bytes datagram);
    void sendDueMedia(std::uint32_t nowMs);
    std::size_t countOf(std::uint32_t userId, std::uint32_t command) const;

    std::unique_ptr<udp_socket> m_negotiation;
    std::unique_ptr<udp_socket> m_room;
    std::unique_ptr<udp_socket> m_media;
    std::uint16_t m_port = 0;
    std::uint16_t m_roomPort = 0;
    std::uint16_t m_mediaPort = 0;
    std::atomic<bool> m_isRunning{false};
    std::thread m_server;

    mutable std::mutex m_stateMutex; // guards everything below
    mutable std::condition_variable m_messageArrived;
    mutable std::condition_variable m_mediaArrived;
    std::map<std::pair<std::uint64_t, std::uint32_t>, std::unique_ptr<Session>> m_sessions;
    std::unique_ptr<FakeMcuRoom> m_roomLogic;
    std::unique_ptr<FakeMcuMedia> m_mediaLogic; // routes by m_roomLogic's members
    FakeMcuFaults m_faults;
    std::deque<MediaDatagram> m_mediaReceived;
    std::uint64_t m_mediaForgotten = 0; // received datagrams dropped from the front
    std::vector<Message> m_received;
    std::vector<Delayed> m_delayed;
    std::map<std::uint32_t, int> m_delayNext; // command -> delay of its next message
    std::set<std::uint32_t> m_silent;
    std::uint64_t m_joinCount = 0;  // joins seen, to tell a member's latest link
    Bytes m_portReplyFrame;
};
