/*
 * Carries the frames of one transfer over a socket and turns each outcome into a report code.
 * sendFile() strings the upload together: request frame, wait for ready, data frames from
 * sendFileData(), end frame; what the server answers after that is left to the caller's
 * nextFrame(). The waker is shared with the socket, and its stop flag is looked at after each
 * socket call, so a stop wins over the failure it may have caused. The free functions at the end
 * serve the jobs built on the link.
 */
#include "TransferLink.h"

#include "TransferProtocol.h"

#include "os/filenames.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace filecourier {

using tcpframe::TcpSocket;

int TransferLink::connect(const std::string &host, std::uint16_t port)
{
    const TcpSocket::Result result = m_socket.connect(host, port, connectTimeoutMs);
    if (isStopping())
        return code::stopped;
    return result == TcpSocket::Result::Ok ? code::ok : code::connectFailed;
}

int TransferLink::sendFrame(std::uint8_t type, const std::string &body)
{
    const TcpSocket::Result result = m_socket.writeAll(tcpframe::encodeFrame(type, body));
    if (isStopping())
        return code::stopped;
    return result == TcpSocket::Result::Ok ? code::ok : code::connectionLost;
}

int TransferLink::nextFrame(tcpframe::Frame &frame)
{
    for (;;) {
        if (isStopping())
            return code::stopped;
        // One read may bring several frames or part of one, so the splitter is emptied before the
        // socket is read again.
        switch (m_splitter.next(frame)) {
        case tcpframe::FrameSplitter::Next::Malformed:
            return code::protocolError;
        case tcpframe::FrameSplitter::Next::Frame: {
            if (frame.type != frame::error)
                return code::ok;
            // Codes 0 and 1, codes above the int range and a body too short for a number become
            // code::refused; a server code of 7 is returned as 7.
            tcpframe::BodyReader reader(frame.body);
            std::uint32_t serverCode = 0;
            // A server code that would read as success or "finished" is a refusal.
            if (!reader.u32(serverCode) || serverCode <= static_cast<std::uint32_t>(code::finished)
                || serverCode > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
                return code::refused;
            return static_cast<int>(serverCode);
        }
        case tcpframe::FrameSplitter::Next::NeedMore:
            break;
        }
        const TcpSocket::Result read = m_socket.readInto(m_splitter, silenceLimitMs);
        if (read == TcpSocket::Result::TimedOut || read == TcpSocket::Result::Closed
            || read == TcpSocket::Result::Failed)
            return isStopping() ? code::stopped : code::connectionLost;
    }
}

int TransferLink::sendFileData(std::ifstream &file, std::uint64_t size,
                               const std::function<void(std::uint64_t)> &onSent)
{
    std::vector<char> chunk(chunkBytes);
    std::uint64_t sent = 0;
    while (sent < size) {
        // A file of 150000 bytes goes out as 65536, 65536 and 18928; an empty one sends no data
        // frame.
        const std::uint64_t wanted = std::min<std::uint64_t>(chunk.size(), size - sent);
        if (!file.read(chunk.data(), static_cast<std::streamsize>(wanted)))
            return code::localFile; // the file shrank or became unreadable meanwhile
        const int result = sendFrame(frame::data, std::string(chunk.data(), wanted));
        if (result != code::ok)
            return result;
        sent += wanted;
        if (onSent)
            onSent(sent);
    }
    return code::ok;
}

int TransferLink::sendFile(std::uint8_t requestType, const std::string &request, std::ifstream &file,
                           std::uint64_t size, const std::function<void(std::uint64_t)> &onSent)
{
    int result = sendFrame(requestType, request);
    tcpframe::Frame answer;
    // Each step runs only while result is still ok, so the first failure skips the rest and is
    // what the caller gets.
    if (result == code::ok)
        result = nextFrame(answer);
    if (result == code::ok && answer.type != frame::ready)
        result = code::protocolError;
    if (result == code::ok)
        result = sendFileData(file, size, onSent);
    if (result == code::ok)
        result = sendFrame(frame::end, std::string());
    return result;
}

std::string serverFileName(const std::string &localPath, const std::string &remoteName)
{
    return os::bareFileName(remoteName.empty() ? localPath : remoteName);
}

void reportEnd(trans_observer &observer, const TransferLink &link, int result)
{
    // The flag is checked besides the result because the owner may ask to stop after the transfer
    // has already ended with another code.
    if (link.isStopping() || result == code::stopped)
        return;
    if (result == code::ok)
        observer.complete();
    else
        observer.trans_error(result);
}

unsigned int progressUnits(std::uint64_t count, std::uint64_t total)
{
    // Up to 4294967294 the divisor is 1 and counts stay exact. A total of 5000000000 gives 1 + 1 =
    // 2, so it is reported as 2500000000; the added 1 also keeps the divisor from being zero.
    const std::uint64_t divisor = total / std::numeric_limits<unsigned int>::max() + 1;
    return static_cast<unsigned int>(count / divisor);
}

} // namespace filecourier
