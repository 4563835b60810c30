#pragma once

#include "center_media.h"

#include "LessonRecording.h"

#include "lthread.h"

#include "FrameSplitter.h"
#include "TcpSocket.h"
#include "Waker.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace mediahub {

// The centre object: the caller's operations queue commands, and a worker thread
// connects to the recording centre, carries the commands out in order, answers the
// centre and reports statuses. After a failure the worker keeps serving the local
// recording commands until the object is deleted. Deleting it lets an upload that was
// already asked for end first (stored, refused or lost), so its status still comes.
class CentreSession final : public center_media, private lthread
{
public:
    struct Address
    {
        std::string host;
        std::uint16_t port = 0;
    };

    CentreSession(std::uint32_t roomId, std::uint32_t userId, Address centre, center_media_callback callback,
                  void *user);
    ~CentreSession() override;

    bool startWorker();

    void start_record() override;
    void stop_record() override;
    void start_live(const char *push_address) override;
    void stop_live() override;
    void put_picture(const char *path) override;
    void reserved_operation() override {}
    void upload_record(const char *text, int length) override;

private:
    struct Command
    {
        enum class Kind { StartRecord, StopRecord, StartLive, StopLive, Picture, Upload, Close };
        Kind kind = Kind::StartRecord;
        std::string text; // StartLive: push address; Picture: JPEG bytes; Upload: description
    };
    // Going: the session goes on; Failed: a failure was reported; Stopped: the owner ends it.
    enum class Outcome { Going, Failed, Stopped };

    void queue(Command command);
    bool takeCommand(Command &command);
    void finishUpload();

    void run() override;
    Outcome connectSession();
    Outcome pump();
    Outcome runCommands(bool isOnline);
    Outcome runCommand(const Command &command, bool isOnline);
    Outcome takePicture(const std::string &jpeg, bool isOnline);
    Outcome sendRecording(const std::string &description);
    Outcome sendFileData(const std::string &path, std::uint64_t size);
    Outcome awaitStored();
    Outcome readWhatCame(int waitMs);
    Outcome readReplies();
    Outcome handleReply(const tcpframe::Frame &frame);
    Outcome send(std::uint8_t type, const std::string &body);
    void serveLocally();
    Outcome fail(record_msg_t status);
    void report(record_msg_t status);

    const std::uint32_t m_roomId;
    const std::uint32_t m_userId;
    const Address m_centre;
    const center_media_callback m_callback;
    void *const m_user;

    tcpframe::Waker m_waker;
    std::mutex m_commandsMutex;
    std::deque<Command> m_commands; // guarded by m_commandsMutex
    bool m_isUploadTaken = false;   // guarded by m_commandsMutex: an upload left the queue and runs

    // Worker thread only.
    tcpframe::TcpSocket m_socket;
    tcpframe::FrameSplitter m_splitter;
    LessonRecording m_recording;
    bool m_isLive = false;
    bool m_isAwaitingStored = false;
    bool m_hasReportedFailure = false;
    std::int64_t m_lastPingMs = 0;
    std::int64_t m_lastReceivedMs = 0;
};

} // namespace mediahub
