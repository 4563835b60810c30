/*
 * Runs a messaging connection on one worker thread that reconnects until it is stopped. run
 * repeats sessions with a delay between them; runSession connects, joins and then stays in pump,
 * which alternates between writing the queue and waiting on the socket. Callers of send only add
 * to the queue and wake the worker. A written message moves from m_queue to m_untaken, leaves it
 * when the server answers, and returns to the queue if the session ends first, so a message may be
 * sent twice. The observer is called on the worker thread.
 */
#include "MsgClient.h"

#include "MsgFrames.h"
#include "MsgProtocol.h"
#include "TicketBook.h"

#include "Deadline.h"
#include "Frame.h"
#include "FrameSplitter.h"
#include "TcpSocket.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace vz8msg {

using tcpframe::FrameSplitter;
using tcpframe::TcpSocket;

namespace {

using Clock = std::chrono::steady_clock;

int msSince(Clock::time_point then)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - then).count());
}

// Doubles the delay within the two limits; a delay of 0, as before the first failure, becomes
// firstRetryDelayMs.
int nextRetryDelay(int delayMs)
{
    return std::min(std::max(delayMs * 2, protocol::firstRetryDelayMs), protocol::maxRetryDelayMs);
}

} // namespace

MsgClient::MsgClient(msg_observer &observer, std::uint32_t uiId, std::uint32_t roomId,
                     std::string host, std::uint16_t port)
    : m_observer(observer), m_uiId(uiId), m_roomId(roomId), m_host(std::move(host)), m_port(port)
{
}

// The stop is requested before quit so that the worker can leave its socket waits and its retry
// sleep. It must have ended before this body returns, as the members it uses are destroyed next.
MsgClient::~MsgClient()
{
    m_waker.requestStop();
    quit();
}

bool MsgClient::startWorker()
{
    return m_waker.isValid() && start() == 0;
}

// A result of 0 means queued, not delivered; -1 means a null argument, a message too long for a
// frame or a full queue.
int MsgClient::send(const char *text, const char *receiver)
{
    if (!text || !receiver)
        return -1;
    const std::size_t receiverLength = std::strlen(receiver);
    const std::size_t textLength = std::strlen(text);
    if (receiverLength > 0xFFFF || textLength + receiverLength + 3 > tcpframe::maxFrameBytes)
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Messages still awaiting an answer count as well, since a broken connection puts them
        // back into the queue.
        if (m_queue.size() + m_untaken.size() >= protocol::maxQueuedMessages)
            return -1;
        m_queue.push_back({frames::send({receiver, text}), true});
    }
    m_waker.wake();
    return 0;
}

// Marked as unanswered so that it never enters m_untaken, where it would be matched with the
// answer to a real message. No wake is needed: the worker itself queues it and flushes on its next
// round.
void MsgClient::queueKeepAlive()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back({frames::send({"", protocol::keepAliveText}), false});
}

// Answers are matched by order alone, so each one releases the oldest written message; one that
// comes when nothing waits is ignored.
void MsgClient::letGoOfOldestUntaken()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (!m_untaken.empty())
        m_untaken.pop_front();
}

void MsgClient::deliver(const std::string &body)
{
    frames::Deliver delivery;
    // A delivery too short to name its sender is skipped like an unknown frame.
    if (!frames::readDeliver(body, delivery) || m_waker.isStopping())
        return;
    // The text belongs to the local `delivery`, so the pointer is good only during this call.
    m_observer.recieved_msg(delivery.text.c_str(), static_cast<unsigned int>(delivery.text.size()), delivery.sender);
}

// Taken from the back and pushed to the front, which keeps the order: with A and B untaken and C
// queued, the queue becomes A, B, C.
void MsgClient::requeueUntaken()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    while (!m_untaken.empty()) {
        m_queue.push_front({std::move(m_untaken.back()), true});
        m_untaken.pop_back();
    }
}

void MsgClient::run()
{
    int retryDelayMs = 0;
    while (!m_waker.isStopping()) {
        if (retryDelayMs > 0 && !m_waker.sleepUnlessStopped(retryDelayMs))
            return;
        bool wasJoinedLong = false;
        const SessionEnd end = runSession(wasJoinedLong);
        // A requested stop ends the loop without telling the observer of a lost connection.
        if (end == SessionEnd::Stopped || m_waker.isStopping())
            return;
        if (end == SessionEnd::NeverJoined)
            m_observer.connect2msgs_state(0);
        else
            m_observer.disconnect_from_msgs();
        // A server that accepts and drops at once is backed off like one that refuses.
        retryDelayMs = wasJoinedLong ? protocol::firstRetryDelayMs : nextRetryDelay(retryDelayMs);
    }
}

// Each session has its own splitter, so half a frame from a broken connection cannot mix with the
// next one's bytes. `wasJoinedLong` is set only after a successful join; otherwise the caller's
// false stands.
MsgClient::SessionEnd MsgClient::runSession(bool &wasJoinedLong)
{
    TcpSocket socket(m_waker);
    FrameSplitter splitter;
    const TcpSocket::Result connected = socket.connect(m_host, m_port, protocol::connectTimeoutMs);
    if (connected != TcpSocket::Result::Ok)
        return m_waker.isStopping() ? SessionEnd::Stopped : SessionEnd::NeverJoined;
    if (!join(socket, splitter))
        return m_waker.isStopping() ? SessionEnd::Stopped : SessionEnd::NeverJoined;
    m_observer.connect2msgs_state(1);
    const Clock::time_point joinedAt = Clock::now();
    const SessionEnd end = pump(socket, splitter);
    requeueUntaken();
    wasJoinedLong = msSince(joinedAt) >= protocol::maxRetryDelayMs;
    return end;
}

bool MsgClient::join(TcpSocket &socket, FrameSplitter &splitter)
{
    // The ticket is read at every join: a new login's ticket serves the next reconnect.
    if (socket.writeAll(frames::join({m_uiId, m_roomId, TicketBook::ticketOf(m_uiId)})) != TcpSocket::Result::Ok)
        return false;
    // One deadline covers all the reads, so other frames trickling in cannot extend the wait.
    const tcpframe::Deadline deadline(protocol::joinTimeoutMs);
    for (;;) {
        tcpframe::Frame frame;
        const FrameSplitter::Next next = splitter.next(frame);
        if (next == FrameSplitter::Next::Malformed)
            return false;
        if (next == FrameSplitter::Next::Frame) {
            if (frame.type == protocol::joined)
                return true;
            continue; // nothing else is expected before the join is accepted
        }
        const int leftMs = deadline.leftMs();
        if (leftMs == 0)
            return false;
        const TcpSocket::Result read = socket.readInto(splitter, leftMs);
        // A message queued during the join wakes this read too; it stays queued, and the wait goes
        // on unless a stop was requested.
        if (read != TcpSocket::Result::Ok && read != TcpSocket::Result::Woken)
            return false;
        if (m_waker.isStopping())
            return false;
    }
}

MsgClient::SessionEnd MsgClient::pump(TcpSocket &socket, FrameSplitter &splitter)
{
    Clock::time_point lastReceived = Clock::now();
    Clock::time_point lastSent = Clock::now();
    // The server may have sent deliveries right behind its join answer.
    if (!readFrames(splitter))
        return SessionEnd::Lost;
    for (;;) {
        // Flushing before each wait also sends what was queued during connect or join, when its
        // wake-up was already used up.
        if (!flushQueue(socket))
            return endOf(m_waker.isStopping());
        // Waits for whichever limit comes first: with 4000 ms left to the keep-alive and 2500 ms
        // to the silence limit, it waits 2500. An overdue limit gives 0, not a negative wait.
        const int waitMs = std::max(0, std::min(protocol::keepAliveIdleMs - msSince(lastSent),
                                                protocol::silenceLimitMs - msSince(lastReceived)));
        switch (socket.readInto(splitter, waitMs)) {
        case TcpSocket::Result::Ok:
            lastReceived = Clock::now();
            if (!readFrames(splitter))
                return SessionEnd::Lost;
            break;
        case TcpSocket::Result::Woken:
            if (m_waker.isStopping())
                return SessionEnd::Stopped;
            lastSent = Clock::now(); // what was queued leaves now
            break;
        case TcpSocket::Result::TimedOut:
            // Only received bytes move this limit, so our own keep-alives do not hide a silent
            // server.
            if (msSince(lastReceived) >= protocol::silenceLimitMs)
                return SessionEnd::Lost;
            if (msSince(lastSent) >= protocol::keepAliveIdleMs) {
                queueKeepAlive();
                lastSent = Clock::now();
            }
            break;
        case TcpSocket::Result::Closed:
        case TcpSocket::Result::Failed:
            return endOf(m_waker.isStopping());
        }
    }
}

bool MsgClient::flushQueue(TcpSocket &socket)
{
    for (;;) {
        Outgoing next;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            if (m_queue.empty())
                return true;
            // Copied, not moved, because a failed write must leave the queued frame intact.
            next = m_queue.front();
        }
        if (socket.writeAll(next.frame) != TcpSocket::Result::Ok)
            return false; // the frame stays queued for the next connection
        // The lock is not held during the write, so a slow socket does not block send. The front
        // is still the same frame, since other threads only append at the back.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.pop_front();
        // Written is not yet taken: a connection that breaks now may have lost it.
        if (next.isAnswered)
            m_untaken.push_back(std::move(next.frame));
    }
}

// One read may bring several frames, so this goes on until the splitter needs more bytes. Frames
// of other types are skipped.
bool MsgClient::readFrames(FrameSplitter &splitter)
{
    for (;;) {
        tcpframe::Frame frame;
        switch (splitter.next(frame)) {
        case FrameSplitter::Next::NeedMore:
            return true;
        case FrameSplitter::Next::Malformed:
            return false;
        case FrameSplitter::Next::Frame:
            if (frame.type == protocol::taken)
                letGoOfOldestUntaken();
            else if (frame.type == protocol::deliver)
                deliver(frame.body);
            break;
        }
    }
}

} // namespace vz8msg
