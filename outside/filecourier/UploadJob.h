#pragma once

#include "vz8trans.h"

#include "TransferLink.h"

#include "lthread.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace filecourier {

// One upload on its own thread: put, wait for ready, data frames, end, wait for done.
class UploadJob final : public vz8upload, private lthread
{
public:
    UploadJob(trans_observer &observer, std::uint32_t ownerId, std::uint32_t destId,
              std::string filePath, std::string remoteName, std::string host, std::uint16_t port);
    ~UploadJob() override;

    bool startWorker();

private:
    void run() override;
    int transfer();
    int sendData(const std::string &put, std::ifstream &file, std::uint64_t size);

    trans_observer &m_observer;
    const std::uint32_t m_ownerId;
    const std::uint32_t m_destId;
    const std::string m_filePath;
    const std::string m_remoteName;
    const std::string m_host;
    const std::uint16_t m_port;
    TransferLink m_link;
};

} // namespace filecourier
