/*
 * Runs one session with the recording centre on a worker thread, fed by a queue of commands. The
 * public calls only queue a command and wake the worker, which connects, waits for the welcome and
 * then alternates in pump() between running commands, reading replies and sending pings. Each step
 * returns an Outcome, and anything but Going unwinds to run(). After a failure the socket is
 * closed and serveLocally() keeps taking commands, so that recording works without the centre. The
 * mutex guards the queue and the flag for an upload in progress, which the destructor reads to
 * decide how to stop.
 */
#include "CentreSession.h"

#include "CentreProtocol.h"
#include "CentreReply.h"
#include "JpegPicture.h"
#include "RecordDescription.h"

#include "Deadline.h"
#include "Frame.h"

#include "os/filenames.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <poll.h>
#include <utility>

namespace mediahub {

using tcpframe::FrameSplitter;
using tcpframe::TcpSocket;

namespace {

// The steady clock does not jump when the system time is set, so differences between two readings
// are true waiting times.
std::int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}


} // namespace

CentreSession::CentreSession(std::uint32_t roomId, std::uint32_t userId, Address centre,
                             center_media_callback callback, void *user)
    : m_roomId(roomId), m_userId(userId), m_centre(std::move(centre)), m_callback(callback), m_user(user),
      m_socket(m_waker), m_recording(roomId, userId)
{
}

// An upload that is queued or running is allowed to finish; otherwise the worker is stopped at
// once.
CentreSession::~CentreSession()
{
    bool isUploadPending = false;
    {
        // The check and the Close command share one lock, so the worker cannot take an upload
        // between them unnoticed. Close goes to the back of the queue, so the commands ahead of
        // it, the upload among them, have their turn first.
        std::lock_guard<std::mutex> lock(m_commandsMutex);
        isUploadPending = m_isUploadTaken
                          || std::any_of(m_commands.begin(), m_commands.end(), [](const Command &command) {
                                 return command.kind == Command::Kind::Upload;
                             });
        m_commands.push_back({Command::Kind::Close, {}});
    }
    // Without an upload to finish nothing is worth waiting for, not even a connect.
    if (isUploadPending)
        m_waker.wake();
    else
        m_waker.requestStop();
    quit();
}

bool CentreSession::startWorker()
{
    return m_waker.isValid() && start() == 0;
}

void CentreSession::start_record()
{
    queue({Command::Kind::StartRecord, {}});
}

void CentreSession::stop_record()
{
    queue({Command::Kind::StopRecord, {}});
}

// A null address is queued as an empty string, which is left to liveStreamOf() to interpret on the
// worker.
void CentreSession::start_live(const char *push_address)
{
    queue({Command::Kind::StartLive, push_address ? push_address : ""});
}

void CentreSession::stop_live()
{
    queue({Command::Kind::StopLive, {}});
}

// The file is read on the caller's thread and its bytes travel in the command. A null path or an
// unreadable file queues nothing and reports nothing.
void CentreSession::put_picture(const char *path)
{
    std::string jpeg;
    // Read now: the caller overwrites the file for the next picture.
    if (path && readWholeFile(path, jpeg))
        queue({Command::Kind::Picture, std::move(jpeg)});
}

// The length decides where the text ends, so no terminating zero is needed. A length of 0 is
// accepted and queues an empty description.
void CentreSession::upload_record(const char *text, int length)
{
    if (text && length >= 0)
        queue({Command::Kind::Upload, std::string(text, static_cast<std::size_t>(length))});
}

// Only pictures are ever dropped; other commands keep their place and order. With a limit of 4, a
// fifth waiting picture removes the oldest, so the queue holds 4 again.
void CentreSession::queue(Command command)
{
    {
        std::lock_guard<std::mutex> lock(m_commandsMutex);
        if (command.kind == Command::Kind::Picture) {
            // A slow link must not pile pictures up: the oldest waiting one gives way.
            const auto isPicture = [](const Command &queued) { return queued.kind == Command::Kind::Picture; };
            if (static_cast<std::size_t>(std::count_if(m_commands.begin(), m_commands.end(), isPicture))
                >= maxQueuedPictures)
                m_commands.erase(std::find_if(m_commands.begin(), m_commands.end(), isPicture));
        }
        m_commands.push_back(std::move(command));
    }
    // The command is in the queue before the wake, so a worker that wakes up finds it there.
    m_waker.wake();
}

// Takes the oldest command, or returns false at once when there is none; waiting is done on the
// socket or the waker, not here.
bool CentreSession::takeCommand(Command &command)
{
    std::lock_guard<std::mutex> lock(m_commandsMutex);
    if (m_commands.empty())
        return false;
    command = std::move(m_commands.front());
    m_commands.pop_front();
    // Set under the same lock as the removal, so the destructor sees an upload either in the queue
    // or as taken, with no gap between the two.
    if (command.kind == Command::Kind::Upload)
        m_isUploadTaken = true;
    return true;
}

void CentreSession::finishUpload()
{
    std::lock_guard<std::mutex> lock(m_commandsMutex);
    m_isUploadTaken = false;
}

// A stop skips the local phase, while a failure enters it and stays until the object is deleted.
// Every path then ends a running recording before old files are thinned out.
void CentreSession::run()
{
    Outcome outcome = connectSession();
    if (outcome == Outcome::Going)
        outcome = pump();
    m_socket.close();
    if (outcome == Outcome::Failed)
        serveLocally();
    m_recording.stop();
    LessonRecording::keepNewest(keptRecordings);
}

CentreSession::Outcome CentreSession::connectSession()
{
    const TcpSocket::Result connected = m_socket.connect(m_centre.host, m_centre.port, connectTimeoutMs);
    // A connect broken off by the destructor is no failure and is not reported as one.
    if (connected != TcpSocket::Result::Ok)
        return m_waker.isStopping() ? Outcome::Stopped : fail(RECORD_MSG_CONNECT_FAILED);
    std::string hello;
    tcpframe::putU32(hello, m_roomId);
    tcpframe::putU32(hello, m_userId);
    if (const Outcome sent = send(frame::hello, hello); sent != Outcome::Going)
        return sent;
    // One deadline covers the whole wait, however many reads it takes: if the first bytes come
    // after 4000 ms, 6000 ms remain for the rest.
    const tcpframe::Deadline deadline(welcomeTimeoutMs);
    for (;;) {
        tcpframe::Frame frame;
        // The splitter is asked before the socket, because one read may bring several frames or
        // only part of one.
        const FrameSplitter::Next next = m_splitter.next(frame);
        if (next == FrameSplitter::Next::Malformed)
            return fail(RECORD_MSG_PROTOCOL_ERROR);
        if (next == FrameSplitter::Next::Frame) {
            CentreReply reply;
            if (!readCentreReply(frame, reply))
                return fail(RECORD_MSG_PROTOCOL_ERROR);
            if (reply.kind == CentreReply::Kind::Error)
                return fail(RECORD_MSG_REFUSED);
            if (reply.kind == CentreReply::Kind::Welcome)
                break;
            // A pong or stored reply ahead of the welcome is skipped, and the wait goes on.
            continue;
        }
        if (deadline.leftMs() == 0)
            return fail(RECORD_MSG_LOST);
        // A timeout or a plain wake falls through to the next round, where the deadline decides.
        // Commands queued meanwhile wait until the session is up.
        const TcpSocket::Result read = m_socket.readInto(m_splitter, deadline.leftMs());
        if (m_waker.isStopping())
            return Outcome::Stopped;
        if (read == TcpSocket::Result::Closed || read == TcpSocket::Result::Failed)
            return fail(RECORD_MSG_LOST);
    }
    // The silence and ping times count from here, so this must be set before pump() starts.
    m_lastReceivedMs = steadyMs();
    report(RECORD_MSG_CONNECTED);
    return Outcome::Going;
}

// Loops until a step stops or fails. Commands run first in each round, so those queued during the
// connect are handled before the first wait.
CentreSession::Outcome CentreSession::pump()
{
    for (;;) {
        if (const Outcome ran = runCommands(true); ran != Outcome::Going)
            return ran;
        if (m_recording.hasFailed())
            return fail(RECORD_MSG_NO_MICROPHONE);
        // Pings go by what we heard, not by what we sent: live pictures flow one way,
        // and only a pong tells us the centre is still there.
        const std::int64_t pingDueMs = std::max(m_lastReceivedMs, m_lastPingMs) + keepAliveIdleMs;
        const std::int64_t now = steadyMs();
        // Sleeps until the next ping is due or the silence limit is reached, whichever comes
        // first. Last heard at 50000, with no later ping, it pings at 60000 and 70000 and gives up
        // at 80000. The lower bound of 0 keeps an overdue time from becoming a negative wait.
        const int waitMs = static_cast<int>(std::max<std::int64_t>(
            0, std::min(pingDueMs - now, silenceLimitMs - (now - m_lastReceivedMs))));
        if (const Outcome read = readWhatCame(waitMs); read != Outcome::Going)
            return read;
        // Worked out afresh, because the read may have moved m_lastReceivedMs on, or a wake may
        // have ended the wait early.
        if (steadyMs() >= std::max(m_lastReceivedMs, m_lastPingMs) + keepAliveIdleMs) {
            if (const Outcome sent = send(frame::ping, {}); sent != Outcome::Going)
                return sent;
            m_lastPingMs = steadyMs();
        }
    }
}

// Waits up to `waitMs` for the centre and handles what came; a wake only returns.
CentreSession::Outcome CentreSession::readWhatCame(int waitMs)
{
    switch (m_socket.readInto(m_splitter, waitMs)) {
    case TcpSocket::Result::Ok:
        // Any bytes count as a sign of life, even if they do not complete a frame yet.
        m_lastReceivedMs = steadyMs();
        return readReplies();
    case TcpSocket::Result::Woken:
        return m_waker.isStopping() ? Outcome::Stopped : Outcome::Going;
    case TcpSocket::Result::TimedOut:
        // A timeout is often just a ping falling due; only a silence of the full limit means that
        // the link is lost.
        return steadyMs() - m_lastReceivedMs >= silenceLimitMs ? fail(RECORD_MSG_LOST) : Outcome::Going;
    case TcpSocket::Result::Closed:
    case TcpSocket::Result::Failed:
        break;
    }
    return m_waker.isStopping() ? Outcome::Stopped : fail(RECORD_MSG_LOST);
}

// Handles every complete frame already received before going back to wait; a partial one stays in
// the splitter until more bytes come.
CentreSession::Outcome CentreSession::readReplies()
{
    for (;;) {
        tcpframe::Frame frame;
        switch (m_splitter.next(frame)) {
        case FrameSplitter::Next::NeedMore:
            return Outcome::Going;
        case FrameSplitter::Next::Malformed:
            return fail(RECORD_MSG_PROTOCOL_ERROR);
        case FrameSplitter::Next::Frame:
            if (const Outcome handled = handleReply(frame); handled != Outcome::Going)
                return handled;
            break;
        }
    }
}

CentreSession::Outcome CentreSession::handleReply(const tcpframe::Frame &frame)
{
    CentreReply reply;
    if (!readCentreReply(frame, reply))
        return fail(RECORD_MSG_PROTOCOL_ERROR);
    switch (reply.kind) {
    case CentreReply::Kind::Pong:
        return Outcome::Going;
    case CentreReply::Kind::Welcome:
        return fail(RECORD_MSG_PROTOCOL_ERROR); // only once, before anything else
    case CentreReply::Kind::Stored:
        // A stored reply is valid only as the answer to an upload. The flag is cleared at the
        // first one, so a duplicate counts as a protocol error.
        if (!m_isAwaitingStored)
            return fail(RECORD_MSG_PROTOCOL_ERROR);
        m_isAwaitingStored = false;
        m_recording.dropFinished();
        report(RECORD_MSG_STORED);
        return Outcome::Going;
    case CentreReply::Kind::Error:
        break;
    }
    // The error code itself is not passed on: the report depends only on whether an upload was
    // waiting for its answer.
    return fail(m_isAwaitingStored ? RECORD_MSG_UPLOAD_REFUSED : RECORD_MSG_REFUSED);
}

// Empties the queue in order and stops at the first outcome other than Going. What is left after a
// failure stays queued, and serveLocally() takes it up with isOnline false.
CentreSession::Outcome CentreSession::runCommands(bool isOnline)
{
    Command command;
    while (takeCommand(command)) {
        const Outcome outcome = runCommand(command, isOnline);
        // Cleared whether the upload succeeded or not; otherwise the destructor would go on
        // believing that one is pending.
        if (command.kind == Command::Kind::Upload)
            finishUpload();
        if (outcome != Outcome::Going)
            return outcome;
    }
    return Outcome::Going;
}

// Without the centre, recording commands still act, while live and upload commands do nothing.
// Close ends the worker in both modes.
CentreSession::Outcome CentreSession::runCommand(const Command &command, bool isOnline)
{
    switch (command.kind) {
    case Command::Kind::StartRecord:
        // Offline, the session's failure has already been reported, so a recording that cannot
        // start changes nothing.
        if (!m_recording.start())
            return isOnline ? fail(RECORD_MSG_RECORD_FAILED) : Outcome::Going;
        return Outcome::Going;
    case Command::Kind::StopRecord:
        m_recording.stop();
        LessonRecording::keepNewest(keptRecordings);
        return Outcome::Going;
    case Command::Kind::StartLive:
        if (!isOnline)
            return Outcome::Going;
        m_isLive = true;
        return send(frame::liveStart, liveStartBody(liveStreamOf(command.text)));
    case Command::Kind::StopLive:
        // A stop without a running live stream sends no frame.
        if (!isOnline || !m_isLive)
            return Outcome::Going;
        m_isLive = false;
        return send(frame::liveStop, {});
    case Command::Kind::Picture:
        return takePicture(command.text, isOnline);
    case Command::Kind::Upload:
        return isOnline ? sendRecording(command.text) : Outcome::Going;
    case Command::Kind::Close:
        return Outcome::Stopped;
    }
    return Outcome::Going;
}

CentreSession::Outcome CentreSession::takePicture(const std::string &jpeg, bool isOnline)
{
    ArgbPicture picture;
    if (!decodeJpeg(jpeg, picture))
        return Outcome::Going; // not a picture: neither recorded nor sent
    // The recording gets the decoded picture whether or not live is on; the centre gets the
    // original JPEG bytes, and only while live. A picture whose size reaches maxFrameBytes is
    // recorded but not sent.
    m_recording.putPicture(picture);
    if (isOnline && m_isLive && jpeg.size() < tcpframe::maxFrameBytes)
        return send(frame::livePicture, jpeg);
    return Outcome::Going;
}

// Announces the recording, sends its data and an end frame, then waits for the answer. The
// recording is stopped before its path is asked for, so that the file is finished when it is
// measured.
CentreSession::Outcome CentreSession::sendRecording(const std::string &description)
{
    m_recording.stop(); // a description ends the recording it describes
    const std::string path = m_recording.finishedPath();
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (path.empty() || !file)
        return fail(RECORD_MSG_RECORD_FAILED);
    const auto size = static_cast<std::uint64_t>(file.tellg());
    const std::string body = recordFrameBody(size, descriptionFields(description), os::bareFileName(path));
    // An empty body stands for a description that could not be built, so nothing has been sent to
    // the centre at this point.
    if (body.empty())
        return fail(RECORD_MSG_RECORD_FAILED);
    if (const Outcome sent = send(frame::record, body); sent != Outcome::Going)
        return sent;
    if (const Outcome sent = sendFileData(path, size); sent != Outcome::Going)
        return sent;
    if (const Outcome sent = send(frame::end, {}); sent != Outcome::Going)
        return sent;
    // Set before any reply is read, so that a stored frame is accepted and an error is reported as
    // a refused upload.
    m_isAwaitingStored = true;
    return awaitStored();
}

// Sends exactly the announced number of bytes: 150000 become chunks of 65536, 65536 and 18928. A
// file that has become shorter fails at the read, one that has grown is cut at size, and an empty
// one sends no data frame.
CentreSession::Outcome CentreSession::sendFileData(const std::string &path, std::uint64_t size)
{
    std::ifstream file(path, std::ios::binary);
    std::string chunk;
    for (std::uint64_t sent = 0; sent < size;) {
        chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(chunkBytes, size - sent)));
        if (!file.read(&chunk[0], static_cast<std::streamsize>(chunk.size())))
            return fail(RECORD_MSG_RECORD_FAILED); // the centre drops a recording cut short
        if (const Outcome outcome = send(frame::data, chunk); outcome != Outcome::Going)
            return outcome;
        sent += chunk.size();
    }
    return Outcome::Going;
}

// The upload is one step: the next command waits for the centre's answer, so that a
// deletion right after upload_record still hears it.
CentreSession::Outcome CentreSession::awaitStored()
{
    while (m_isAwaitingStored) {
        // The wait is what remains of the silence limit: 12000 ms after the centre was last heard,
        // 18000 are left. A wake from a new command only leads to another round.
        const int waitMs = static_cast<int>(
            std::max<std::int64_t>(0, silenceLimitMs - (steadyMs() - m_lastReceivedMs)));
        if (const Outcome read = readWhatCame(waitMs); read != Outcome::Going)
            return read;
    }
    return Outcome::Going;
}

// Writes one whole frame. When the destructor has asked for a stop, a broken write gives Stopped,
// so that no failure is reported for it.
CentreSession::Outcome CentreSession::send(std::uint8_t type, const std::string &body)
{
    if (m_socket.writeAll(tcpframe::encodeFrame(type, body)) != TcpSocket::Result::Ok)
        return m_waker.isStopping() ? Outcome::Stopped : fail(RECORD_MSG_LOST);
    return Outcome::Going;
}

// After a failure: recording goes on as the owner says until the object is deleted.
void CentreSession::serveLocally()
{
    while (!m_waker.isStopping()) {
        // The queue is emptied before each wait, since commands left over from the failed session
        // may have had their wake used up already.
        if (runCommands(false) == Outcome::Stopped)
            return;
        // Waits without a time limit, as there is no link to keep alive. The wake is drained
        // before the queue is looked at again, so a command arriving after that brings a wake of
        // its own.
        pollfd entry{m_waker.fd(), POLLIN, 0};
        if (::poll(&entry, 1, -1) > 0)
            m_waker.drain();
    }
}

// Only the first failure reaches the owner; later ones still return Failed, so callers can always
// unwind with the result.
CentreSession::Outcome CentreSession::fail(record_msg_t status)
{
    if (!m_hasReportedFailure) {
        m_hasReportedFailure = true;
        // What was not stored stays, the newest few of it.
        LessonRecording::keepNewest(keptRecordings);
        report(status);
    }
    m_isAwaitingStored = false;
    return Outcome::Failed;
}

// Runs the owner's callback on the worker thread and without the command mutex, so the callback
// may queue further commands. The worker stands still until it returns.
void CentreSession::report(record_msg_t status)
{
    m_callback(m_user, status, nullptr);
}

} // namespace mediahub
