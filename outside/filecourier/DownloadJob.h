#pragma once

#include "vz8trans.h"

#include "TransferLink.h"

#include "lthread.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace filecourier {

// One download on its own thread: get, wait for ready with the size, data frames into
// "<path>.part", end; the part file becomes the path only when it is whole.
class DownloadJob final : public vz8download, private lthread
{
public:
    DownloadJob(trans_observer &observer, std::uint32_t uiId, std::uint32_t destId, std::uint32_t ownerId,
                std::string filePath, std::string remoteName, std::string host, std::uint16_t port);
    ~DownloadJob() override;

    bool startWorker();

private:
    void run() override;
    int transfer();
    int requestFile(const std::string &name, std::uint64_t &size);
    int receiveData(std::ofstream &file, std::uint64_t size);
    int finishFile(std::ofstream &file);

    trans_observer &m_observer;
    const std::uint32_t m_uiId;
    const std::uint32_t m_destId;
    const std::uint32_t m_ownerId;
    const std::string m_filePath;
    const std::string m_partPath;
    const std::string m_remoteName;
    const std::string m_host;
    const std::uint16_t m_port;
    TransferLink m_link;
};

} // namespace filecourier
