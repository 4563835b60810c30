/*
 * One server thread moves datagrams between three UDP sockets and the room and media logic, while
 * test threads set hooks and read records. A hello opens a KCP session keyed by sender address and
 * conversation number; frames that come out of it are recorded, and those of joined members on the
 * room port go to the room logic, whose answers are sent back by member number. Media bypasses
 * KCP: the media logic picks the receivers and the fault stage holds the copies until due.
 * Sessions, records and hooks share m_stateMutex, which the per-datagram and sending helpers
 * expect already held.
 */
#include "FakeMcu.h"

#include "byte_order.h"
#include "mcu_wire.h"
#include "handshake.h"
#include "kcp_core.h"
#include "kcp_settings.h"
#include "msg_header.h"
#include "udp_socket.h"

#include "os/tick.h"

#include <algorithm>
#include <chrono>

using cmd = mcu_wire::mcu_command;

namespace {

// Only the room socket is waited on, so a datagram on the other two, and the timed work, can wait
// this long before the loop comes round.
constexpr int serveWaitMs = 2; // socket wait of the server loop between updates

FakeMcu::Bytes frameOf(std::uint32_t command, const FakeMcu::Bytes &payload)
{
    FakeMcu::Bytes frame(msg_frame::header_bytes + payload.size());
    msg_frame::put_header(frame.data(), {0, static_cast<std::uint16_t>(payload.size()), command});
    std::copy(payload.begin(), payload.end(), frame.begin() + msg_frame::header_bytes);
    return frame;
}

// The address fills bits 16 to 47 and the port bits 0 to 15, so two endpoints never share a key.
std::uint64_t addressKey(const sockaddr_in &from)
{
    return (std::uint64_t(from.sin_addr.s_addr) << 16) | from.sin_port;
}

} // namespace

// The KCP output callback keeps a raw pointer to its session, so a session must stay at one
// address; the map holds it by unique_ptr, and even endLink() leaves it there.
struct FakeMcu::Session
{
    udp_socket *socket = nullptr;
    sockaddr_in peer{};
    std::unique_ptr<kcp_core> kcp;
    std::uint32_t userId = 0;
    std::uint64_t joinNumber = 0;  // which join of the server this link's latest was
    bool isNegotiation = false;
};

FakeMcu::FakeMcu() = default;

FakeMcu::~FakeMcu()
{
    stop();
}

bool FakeMcu::start(std::uint16_t firstPort)
{
    m_negotiation = std::make_unique<udp_socket>();
    m_room = std::make_unique<udp_socket>();
    m_media = std::make_unique<udp_socket>();
    const auto portAt = [firstPort](int offset) {
        // With 5000 the ports are 5000, 5001 and 5002; 0 must stay 0 for all three, or the offsets
        // would ask for ports 1 and 2.
        return static_cast<std::uint16_t>(firstPort == 0 ? 0 : firstPort + offset);
    };
    if (!m_negotiation->bind_to("127.0.0.1", portAt(0)) || !m_room->bind_to("127.0.0.1", portAt(1))
        || !m_media->bind_to("127.0.0.1", portAt(2)))
        return false;
    m_port = m_negotiation->local_port();
    m_roomPort = m_room->local_port();
    m_mediaPort = m_media->local_port();
    // The media logic refers to the room logic, so the room comes first; the thread starts last,
    // with m_isRunning already set, or serve() could end at once.
    m_roomLogic = std::make_unique<FakeMcuRoom>(m_mediaPort);
    m_mediaLogic = std::make_unique<FakeMcuMedia>(*m_roomLogic);
    m_isRunning = true;
    m_server = std::thread([this] { serve(); });
    return true;
}

// A second call does nothing more, as the thread is no longer joinable; the records stay readable.
// It must not run on the server thread, which would join itself.
void FakeMcu::stop()
{
    m_isRunning = false;
    if (m_server.joinable())
        m_server.join();
}

void FakeMcu::serve()
{
    while (m_isRunning) {
        m_room->wait_readable(serveWaitMs);
        drain(*m_room, false);
        drain(*m_negotiation, true);
        drainMedia();
        // Taken after the drains, since drain() and drainMedia() lock the same non-recursive mutex
        // for each datagram.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const std::uint32_t now = os::tickMs();
        sendDueDelayed(now);
        sendDueMedia(now);
        // KCP resends lost segments from update(), so every session needs it even when nothing
        // arrives.
        for (auto &entry : m_sessions)
            entry.second->kcp->update(now);
    }
}

void FakeMcu::drain(udp_socket &socket, bool isNegotiation)
{
    std::uint8_t datagram[65536];
    sockaddr_in from{};
    long got = 0;
    while ((got = socket.receive_from(datagram, sizeof datagram, from)) > 0) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        onDatagram(socket, isNegotiation, from, datagram, static_cast<std::size_t>(got));
    }
}

void FakeMcu::onDatagram(udp_socket &socket, bool isNegotiation, const sockaddr_in &from,
                         const std::uint8_t *data, std::size_t size)
{
    std::uint32_t kind = 0;
    std::uint32_t conv = 0;
    if (handshake::parse(data, size, kind, conv)) {
        if (kind != handshake::hello)
            return;
        // A repeated hello finds its session and just gets another welcome, so a lost welcome
        // costs no KCP state; a new conversation number from the same address opens a second
        // session.
        std::unique_ptr<Session> &session = m_sessions[{addressKey(from), conv}];
        if (!session) {
            session = std::make_unique<Session>();
            session->socket = &socket;
            session->peer = from;
            session->isNegotiation = isNegotiation;
            Session *raw = session.get();
            session->kcp = std::make_unique<kcp_core>(conv, [raw](const std::uint8_t *out, std::size_t n) {
                raw->socket->send_to(out, n, raw->peer);
            });
            kcp_settings::apply(*session->kcp);
        }
        std::uint8_t welcome[handshake::bytes];
        handshake::put(welcome, handshake::welcome, conv);
        socket.send_to(welcome, sizeof welcome, from);
        return;
    }
    if (size < kcp_core::header_bytes)
        return;
    // The first four bytes of a KCP segment are its conversation number, little-endian, hence the
    // size check above. Without an earlier hello from this address nothing is found and the
    // datagram is dropped.
    auto found = m_sessions.find({addressKey(from), byte_order::get_le32(data)});
    if (found == m_sessions.end())
        return;
    Session &session = *found->second;
    session.kcp->input(data, size);
    Bytes frame;
    while (session.kcp->recv(frame) >= 0)
        onMessage(session, frame);
    session.kcp->flush();
}

void FakeMcu::drainMedia()
{
    std::uint8_t datagram[65536];
    sockaddr_in from{};
    long got = 0;
    while ((got = m_media->receive_from(datagram, sizeof datagram, from)) > 0) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        onMediaDatagram(from, Bytes(datagram, datagram + got));
    }
}

void FakeMcu::onMediaDatagram(const sockaddr_in &from, Bytes datagram)
{
    const std::uint32_t now = os::tickMs();
    std::uint32_t member = 0;
    for (const FakeMcuMedia::Forward &forward : m_mediaLogic->handle(from, datagram, now, member))
        m_faults.submit(forward.to, forward.bytes, now);
    // Moved only now, after the media logic has read it. Past the limit the front one goes and the
    // counter rises, so entry i is always datagram number m_mediaForgotten + i.
    m_mediaReceived.push_back({member, std::move(datagram), now});
    if (m_mediaReceived.size() > mediaRecordLimit) {
        m_mediaReceived.pop_front();
        ++m_mediaForgotten;
    }
    m_mediaArrived.notify_all();
}

void FakeMcu::sendDueMedia(std::uint32_t nowMs)
{
    for (const FakeMcuFaults::Due &due : m_faults.takeDue(nowMs)) {
        sockaddr_in address{};
        // The address is looked up at sending time, so a delayed datagram goes to where the member
        // is now, or nowhere when it has no address.
        if (m_mediaLogic->addressOf(due.to, address))
            m_media->send_to(due.bytes.data(), due.bytes.size(), address);
    }
}

void FakeMcu::onMessage(Session &session, const Bytes &frame)
{
    if (frame.size() < msg_frame::header_bytes)
        return;
    const msg_header header = msg_frame::get_header(frame.data());
    Bytes payload(frame.begin() + msg_frame::header_bytes, frame.end());
    // Set before the recording below, so a join is recorded under its own number: payload 00 00 00
    // 07 gives member 7. Each join raises joinNumber, which sessionOf() compares.
    if (header.command == cmd::join && payload.size() >= 4) {
        session.userId = byte_order::get_be32(payload.data());
        session.joinNumber = ++m_joinCount;
    }
    m_received.push_back({session.userId, header.command, payload});
    m_messageArrived.notify_all();
    if (session.isNegotiation) {
        if (header.command == cmd::port_request) {
            Bytes port(2);
            byte_order::put_be16(port.data(), m_roomPort);
            sendOnSession(session, m_portReplyFrame.empty() ? frameOf(cmd::port_reply, port) : m_portReplyFrame);
        }
        return;
    }
    if (session.userId != 0)
        deliver(m_roomLogic->handle(session.userId, header.command, payload));
}

void FakeMcu::deliver(const std::vector<FakeMcuRoom::Outgoing> &outgoing)
{
    for (const FakeMcuRoom::Outgoing &message : outgoing) {
        Bytes frame = frameOf(message.command, message.payload);
        // The delay is spent on one message: with 200 ms at tick 1000 it is queued for 1200, and a
        // second one with the same command overtakes it.
        auto delay = m_delayNext.find(message.command);
        if (delay != m_delayNext.end()) {
            m_delayed.push_back({os::tickMs() + static_cast<std::uint32_t>(delay->second), message.userId, frame});
            m_delayNext.erase(delay);
            continue;
        }
        sendFrame(message.userId, frame);
    }
}

FakeMcu::Session *FakeMcu::sessionOf(std::uint32_t userId)
{
    // The link a member joined with last is the one it uses; an earlier one may still be
    // there when its program ended without a word.
    Session *latest = nullptr;
    for (auto &entry : m_sessions) {
        Session *session = entry.second.get();
        if (!session->isNegotiation && session->userId == userId
            && (!latest || session->joinNumber > latest->joinNumber))
            latest = session;
    }
    return latest;
}

void FakeMcu::sendFrame(std::uint32_t userId, const Bytes &frame)
{
    // Checked at sending time, so a delayed frame is dropped too if the member has fallen silent
    // meanwhile; injectFrame() and the 42 of endLink() do not pass here.
    if (m_silent.count(userId))
        return;
    if (Session *session = sessionOf(userId))
        sendOnSession(*session, frame);
}

void FakeMcu::sendOnSession(Session &session, const Bytes &frame)
{
    session.kcp->send(frame.data(), frame.size());
    session.kcp->flush();
}

void FakeMcu::sendDueDelayed(std::uint32_t nowMs)
{
    for (auto it = m_delayed.begin(); it != m_delayed.end();) {
        // The signed difference holds across the tick's wrap: due 0xFFFFFFF0 and now 0x10 give 32,
        // so it is sent.
        if (static_cast<std::int32_t>(nowMs - it->dueMs) >= 0) {
            sendFrame(it->userId, it->frame);
            it = m_delayed.erase(it);
        } else {
            ++it;
        }
    }
}

bool FakeMcu::inject(std::uint32_t userId, std::uint32_t command, const Bytes &payload)
{
    return injectFrame(userId, frameOf(command, payload));
}

bool FakeMcu::injectFrame(std::uint32_t userId, const Bytes &frame)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    Session *session = sessionOf(userId);
    if (!session)
        return false;
    sendOnSession(*session, frame);
    return true;
}

void FakeMcu::delayNext(std::uint32_t command, int delayMs)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_delayNext[command] = delayMs;
}

bool FakeMcu::endLink(std::uint32_t userId)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    Session *session = sessionOf(userId);
    if (!session)
        return false;
    // 42 goes out before the room forgets the member; the session stays, so KCP can still resend
    // it.
    sendOnSession(*session, frameOf(42, {}));
    deliver(m_roomLogic->remove(userId));
    return true;
}

void FakeMcu::setClassStateOnJoin(bool isSent)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (m_roomLogic)
        m_roomLogic->setClassStateOnJoin(isSent);
}

void FakeMcu::setSilent(std::uint32_t userId, bool isSilent)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (isSilent)
        m_silent.insert(userId);
    else
        m_silent.erase(userId);
}

void FakeMcu::setPortReplyFrame(const Bytes &frame)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_portReplyFrame = frame;
}

std::vector<FakeMcu::Message> FakeMcu::received() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_received;
}

// The caller holds m_stateMutex; locking here would deadlock waitForCommand(), whose condition
// runs under it.
std::size_t FakeMcu::countOf(std::uint32_t userId, std::uint32_t command) const
{
    std::size_t count = 0;
    for (const Message &message : m_received)
        count += message.userId == userId && message.command == command;
    return count;
}

bool FakeMcu::waitForCommand(std::uint32_t userId, std::uint32_t command, int timeoutMs, int count) const
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    return m_messageArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return countOf(userId, command) >= static_cast<std::size_t>(count);
    });
}

std::vector<std::uint32_t> FakeMcu::users() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_roomLogic ? m_roomLogic->users() : std::vector<std::uint32_t>{};
}

std::vector<MediaDatagram> FakeMcu::mediaReceived() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return {m_mediaReceived.begin(), m_mediaReceived.end()};
}

bool FakeMcu::waitForMedia(const std::function<bool(const MediaDatagram &)> &match, int timeoutMs,
                           int count) const
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    // Each datagram is looked at once, however often the wait wakes.
    std::uint64_t position = m_mediaForgotten;
    int found = 0;
    return m_mediaArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        // position counts datagrams since the start, not deque places. At position 12 with 20
        // already forgotten it moves on to 20; those dropped unseen are not matched.
        position = std::max(position, m_mediaForgotten);
        for (; position < m_mediaForgotten + m_mediaReceived.size(); ++position)
            found += match(m_mediaReceived[position - m_mediaForgotten]) ? 1 : 0;
        return found >= count;
    });
}

bool FakeMcu::waitForMedia(std::uint32_t userId, int payloadType, int timeoutMs, int count) const
{
    return waitForMedia([&](const MediaDatagram &datagram) {
        return datagram.userId == userId && datagram.payloadType() == payloadType;
    }, timeoutMs, count);
}

void FakeMcu::setMediaFaults(const MediaFaultRates &rates)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // Applies to datagrams submitted from now on; those already queued keep their fault.
    m_faults.setRates(rates);
}

void FakeMcu::setMediaFilter(FakeMcuFaults::Filter filter)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_faults.setFilter(std::move(filter));
}

std::vector<MediaForward> FakeMcu::mediaForwarded() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return {m_faults.log().begin(), m_faults.log().end()};
}
