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
    // Writes the queued frames in order; a written message waits for the server's
    // answer that it was taken, a keep-alive leaves the queue once written.
    bool flushQueue(tcpframe::TcpSocket &socket);
    // Hands every whole delivery to the observer and lets go of the messages the
    // server took; false on a broken stream.
    bool readFrames(tcpframe::FrameSplitter &splitter);
    void deliver(const std::string &body);
    void letGoOfOldestUntaken();
    // The messages written but not taken go first on the next connection.
    void requeueUntaken();
    void queueKeepAlive();
    SessionEnd endOf(bool isStopping) const { return isStopping ? SessionEnd::Stopped : SessionEnd::Lost; }

    msg_observer &m_observer;
    const std::uint32_t m_uiId;
    const std::uint32_t m_roomId;
    const std::string m_host;
    const std::uint16_t m_port;

    struct Outgoing
    {
        std::string frame;
        bool isAnswered; // the server answers it with `taken`
    };

    tcpframe::Waker m_waker;
    std::mutex m_queueMutex;
    // Guarded by m_queueMutex: frames not written yet, and messages written on this
    // connection that the server has not answered yet, oldest first.
    std::deque<Outgoing> m_queue;
    std::deque<std::string> m_untaken;
};

} // namespace vz8msg
