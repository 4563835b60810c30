#pragma once

#include "vz8trans.h"

#include "Frame.h"
#include "FrameSplitter.h"
#include "TcpSocket.h"
#include "Waker.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace filecourier {

// The connection of one transfer, used on the transfer's thread. Every call returns a
// report code: code::ok, code::stopped once the owner asked to stop, or the failure.
class TransferLink
{
public:
    TransferLink() : m_socket(m_waker) {}

    bool isValid() const { return m_waker.isValid(); }
    // Any thread: makes every wait return code::stopped.
    void requestStop() { m_waker.requestStop(); }
    bool isStopping() const { return m_waker.isStopping(); }

    int connect(const std::string &host, std::uint16_t port);
    int sendFrame(std::uint8_t type, const std::string &body);
    // Waits for the next frame; a server error frame comes back as its code.
    int nextFrame(tcpframe::Frame &frame);
    // Sends `size` bytes of `file` as data frames of at most chunkBytes, telling
    // `onSent` the bytes sent so far after each; code::localFile when the file shrank.
    int sendFileData(std::ifstream &file, std::uint64_t size, const std::function<void(std::uint64_t)> &onSent);
    // Sends the request frame, waits for "ready", then the file's data frames and "end".
    int sendFile(std::uint8_t requestType, const std::string &request, std::ifstream &file, std::uint64_t size,
                 const std::function<void(std::uint64_t)> &onSent);

private:
    tcpframe::Waker m_waker;
    tcpframe::TcpSocket m_socket;
    tcpframe::FrameSplitter m_splitter;
};

// The name a file has on the server: `remoteName` when given, else the file name of
// `localPath`; empty when no safe name is left.
std::string serverFileName(const std::string &localPath, const std::string &remoteName);

// Reports the end of a transfer with `result`: complete() for code::ok, trans_error
// otherwise, nothing once the owner asked to stop.
void reportEnd(trans_observer &observer, const TransferLink &link, int result);

// `count` of `total` in units that fit 32 bits, both scaled alike.
unsigned int progressUnits(std::uint64_t count, std::uint64_t total);

} // namespace filecourier
