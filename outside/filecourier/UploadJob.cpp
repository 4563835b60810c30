/*
 * Sends one local file to the server over a TCP link, on a thread of its own. startWorker()
 * launches run(), which hands the result code of transfer() to reportEnd(). transfer() checks the
 * file, connects, lets sendData() stream the contents and then reads one answer frame. The first
 * result other than ok skips the later steps and becomes the final one.
 */
#include "UploadJob.h"

#include "TransferProtocol.h"

#include <utility>

namespace filecourier {

UploadJob::UploadJob(trans_observer &observer, std::uint32_t ownerId, std::uint32_t destId,
                     std::string filePath, std::string remoteName, std::string host, std::uint16_t port)
    : m_observer(observer), m_ownerId(ownerId), m_destId(destId), m_filePath(std::move(filePath)),
      m_remoteName(std::move(remoteName)), m_host(std::move(host)), m_port(port)
{
}

UploadJob::~UploadJob()
{
    // The stop request goes first so that blocked link work can end before quit(). Both run here,
    // while the members the thread uses still exist.
    m_link.requestStop();
    quit();
}

bool UploadJob::startWorker()
{
    return m_link.isValid() && start() == 0;
}

void UploadJob::run()
{
    reportEnd(m_observer, m_link, transfer());
}

int UploadJob::transfer()
{
    const std::string name = serverFileName(m_filePath, m_remoteName);
    // Opened at its end, so that tellg() gives the size to announce ahead of the data.
    std::ifstream file(m_filePath, std::ios::binary | std::ios::ate);
    if (name.empty() || !file)
        return code::localFile;
    const std::uint64_t size = static_cast<std::uint64_t>(file.tellg());
    file.seekg(0);

    int result = m_link.connect(m_host, m_port);
    std::string put;
    tcpframe::putU32(put, m_ownerId);
    tcpframe::putU32(put, m_destId);
    tcpframe::putU64(put, size);
    put += name;
    if (result == code::ok)
        result = sendData(put, file, size);
    tcpframe::Frame answer;
    if (result == code::ok)
        result = m_link.nextFrame(answer);
    if (result == code::ok && answer.type != frame::done)
        result = code::protocolError;
    return result;
}

int UploadJob::sendData(const std::string &put, std::ifstream &file, std::uint64_t size)
{
    return m_link.sendFile(frame::put, put, file, size, [this, size](std::uint64_t sent) {
        m_observer.progress(progressUnits(sent, size), progressUnits(size, size));
    });
}

} // namespace filecourier
