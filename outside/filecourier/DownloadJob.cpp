/*
 * Downloads one file on a worker thread. run() calls transfer(), which asks for the file and
 * learns its size in requestFile(), writes the data frames to the part file in receiveData() and
 * gives it its final name in finishFile(). Each step returns a report code and the first failure
 * ends the transfer; run() then removes the part file and passes the code to reportEnd().
 */
#include "DownloadJob.h"

#include "TransferProtocol.h"

#include <cstdio>
#include <utility>

namespace filecourier {

DownloadJob::DownloadJob(trans_observer &observer, std::uint32_t uiId, std::uint32_t destId,
                         std::uint32_t ownerId, std::string filePath, std::string remoteName,
                         std::string host, std::uint16_t port)
    : m_observer(observer), m_uiId(uiId), m_destId(destId), m_ownerId(ownerId),
      m_filePath(std::move(filePath)), m_partPath(m_filePath + ".part"),
      m_remoteName(std::move(remoteName)), m_host(std::move(host)), m_port(port)
{
}

DownloadJob::~DownloadJob()
{
    // Asked first, so that a wait in the link ends with code::stopped before the thread is told to
    // quit.
    m_link.requestStop();
    quit();
}

bool DownloadJob::startWorker()
{
    return m_link.isValid() && start() == 0;
}

void DownloadJob::run()
{
    const int result = transfer();
    // Removed before the report, so the observer finds no leftover when it hears of the failure.
    if (result != code::ok)
        std::remove(m_partPath.c_str());
    reportEnd(m_observer, m_link, result);
}

int DownloadJob::transfer()
{
    const std::string name = serverFileName(m_filePath, m_remoteName);
    if (name.empty())
        return code::localFile;
    std::uint64_t size = 0;
    int result = requestFile(name, size);
    if (result != code::ok)
        return result;
    // Opened after the server has agreed to send, so a refused request creates no file.
    std::ofstream file(m_partPath, std::ios::binary | std::ios::trunc);
    if (!file)
        return code::localFile;
    result = receiveData(file, size);
    if (result == code::ok)
        result = finishFile(file);
    // The full count comes after the rename, so whoever sees it can already open the file. An
    // empty file gets no progress call, since it would read 0 of 0.
    if (result == code::ok && size > 0 && !m_link.isStopping())
        m_observer.progress(progressUnits(size, size), progressUnits(size, size));
    return result;
}

int DownloadJob::requestFile(const std::string &name, std::uint64_t &size)
{
    int result = m_link.connect(m_host, m_port);
    std::string get;
    tcpframe::putU32(get, m_uiId);
    tcpframe::putU32(get, m_destId);
    tcpframe::putU32(get, m_ownerId);
    get += name;
    if (result == code::ok)
        result = m_link.sendFrame(frame::get, get);
    tcpframe::Frame answer;
    if (result == code::ok)
        result = m_link.nextFrame(answer);
    if (result != code::ok)
        return result;
    tcpframe::BodyReader reader(answer.body);
    if (answer.type != frame::ready || !reader.u64(size))
        return code::protocolError;
    if (size > maxFileBytes) {
        std::fprintf(stderr, "filecourier: %s announced as %llu bytes, more than any file (%llu); refused\n",
                     name.c_str(), static_cast<unsigned long long>(size), static_cast<unsigned long long>(maxFileBytes));
        return code::protocolError;
    }
    return code::ok;
}

int DownloadJob::receiveData(std::ofstream &file, std::uint64_t size)
{
    std::uint64_t received = 0;
    for (;;) {
        tcpframe::Frame frame;
        const int result = m_link.nextFrame(frame);
        if (result != code::ok)
            return result;
        if (frame.type == frame::end)
            return received == size ? code::ok : code::protocolError;
        // received stays at or below size, so the subtraction cannot wrap. With size 100000, a
        // first frame of 65536 bytes is reported as progress; the next may hold at most 34464, and
        // if it does, the full count is left to transfer().
        if (frame.type != frame::data || frame.body.size() > size - received)
            return code::protocolError;
        if (!file.write(frame.body.data(), static_cast<std::streamsize>(frame.body.size())))
            return code::localFile;
        received += frame.body.size();
        // The last count is reported once the file is whole on disk (transfer()).
        if (received < size)
            m_observer.progress(progressUnits(received, size), progressUnits(size, size));
    }
}

int DownloadJob::finishFile(std::ofstream &file)
{
    // Closing flushes what is still buffered, and a failure there sets the stream's fail state;
    // renaming before this check could give a cut file the final name.
    file.close();
    if (file.fail() || std::rename(m_partPath.c_str(), m_filePath.c_str()) != 0)
        return code::localFile;
    return code::ok;
}

} // namespace filecourier
