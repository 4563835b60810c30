#include "UploadJob.h"

#include "TransferProtocol.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace filecourier {

UploadJob::UploadJob(trans_observer &observer, std::uint32_t ownerId, std::uint32_t destId,
                     std::string filePath, std::string remoteName, std::string host, std::uint16_t port)
    : m_observer(observer), m_ownerId(ownerId), m_destId(destId), m_filePath(std::move(filePath)),
      m_remoteName(std::move(remoteName)), m_host(std::move(host)), m_port(port)
{
}

UploadJob::~UploadJob()
{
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
        result = m_link.sendFrame(frame::put, put);
    tcpframe::Frame answer;
    if (result == code::ok)
        result = m_link.nextFrame(answer);
    if (result == code::ok && answer.type != frame::ready)
        result = code::protocolError;
    if (result == code::ok)
        result = sendData(file, size);
    if (result == code::ok)
        result = m_link.sendFrame(frame::end, std::string());
    if (result == code::ok)
        result = m_link.nextFrame(answer);
    if (result == code::ok && answer.type != frame::done)
        result = code::protocolError;
    return result;
}

int UploadJob::sendData(std::ifstream &file, std::uint64_t size)
{
    std::vector<char> chunk(chunkBytes);
    std::uint64_t sent = 0;
    while (sent < size) {
        const std::uint64_t wanted = std::min<std::uint64_t>(chunk.size(), size - sent);
        if (!file.read(chunk.data(), static_cast<std::streamsize>(wanted)))
            return code::localFile; // the file shrank or became unreadable meanwhile
        const int result = m_link.sendFrame(frame::data, std::string(chunk.data(), wanted));
        if (result != code::ok)
            return result;
        sent += wanted;
        m_observer.progress(progressUnits(sent, size), progressUnits(size, size));
    }
    return code::ok;
}

} // namespace filecourier
