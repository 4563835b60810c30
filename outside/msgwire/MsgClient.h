#pragma once

#include "vz8msgs.h"

#include "lthread.h"

#include "Waker.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace tcpframe {
class FrameSplitter;
class TcpSocket;
}

namespace vz8msg {

// The client behind vz8msgs: a worker thread that connects, joins the room, sends the
// queued messages, hands every delivered text to the observer, keeps the connection
// alive and reconnects with a growing delay when it fails.
class MsgClient final : public vz8msgs, private lthread
{
public:
    MsgClient(msg_observer &observer, std::uint32_t uiId, std::uint32_t roomId,
              std::string host, std::uint16_t port);
    ~MsgClient() override;

    bool startWorker();
    int send(const char *text, const char *receiver) override;

private:
    enum class SessionEnd { NeverJoined, Lost, Stopped };

    void run() override;
    SessionEnd runSession(bool &wasJoinedLong);
    bool join(tcpframe::TcpSocket &socket, tcpframe::FrameSplitter &splitter);
    SessionEnd pump(tcpframe::TcpSocket &socket, tcpframe::FrameSplitter &splitter);
    // Writes the queued frames in order; a frame leaves the queue once written.
    bool flushQueue(tcpframe::TcpSocket &socket);
    // Hands every whole delivery to the observer; false on a broken stream.
    bool deliverFrames(tcpframe::FrameSplitter &splitter);
    void queueFrame(std::string frame);
    SessionEnd endOf(bool isStopping) const { return isStopping ? SessionEnd::Stopped : SessionEnd::Lost; }

    msg_observer &m_observer;
    const std::uint32_t m_uiId;
    const std::uint32_t m_roomId;
    const std::string m_host;
    const std::uint16_t m_port;

    tcpframe::Waker m_waker;
    std::mutex m_queueMutex;
    std::deque<std::string> m_queue; // encoded frames, guarded by m_queueMutex
};

} // namespace vz8msg
