/*
 * Runs one conversion on its own thread: run() calls convert(), which connects, sends the job
 * frame and the document through the link, then hands each answer frame to a PageReceiver in
 * receivePages(). The receiver calls back into progress() and page(), which pass the news to the
 * observer on that same thread. The result code travels back up to run(), which reports the end.
 */
#include "ConvertJob.h"

#include "ConvertProtocol.h"
#include "TransferProtocol.h"

#include "os/filenames.h"

#include <system_error>
#include <utility>

namespace docconvert {

ConvertJob::ConvertJob(Params params, fc_observer &observer) : m_params(std::move(params)), m_observer(observer)
{
    if (!m_params.target.empty() && m_params.target.back() != '/')
        m_params.target += '/';
}

ConvertJob::~ConvertJob()
{
    // The stop request must come before the join: it ends a wait in the link that join() would
    // otherwise sit through.
    m_link.requestStop();
    if (m_thread.joinable())
        m_thread.join();
}

bool ConvertJob::start()
{
    if (!m_link.isValid())
        return false;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void ConvertJob::run()
{
    const int result = convert();
    if (m_link.isStopping() || result == filecourier::code::stopped)
        return;
    if (result == code::ok)
        m_observer.fc_complete();
    else
        m_observer.fc_error(result);
}

int ConvertJob::convert()
{
    const std::string name = os::bareFileName(m_params.source);
    // Opened at its end so that tellg() gives the size; seekg(0) then rewinds for sending.
    std::ifstream document(m_params.source, std::ios::binary | std::ios::ate);
    if (name.empty() || !document)
        return code::localFile;
    const std::uint64_t size = static_cast<std::uint64_t>(document.tellg());
    document.seekg(0);

    int result = m_link.connect(m_params.host, m_params.port);
    std::string job;
    tcpframe::putU32(job, m_params.uiId);
    tcpframe::putU32(job, m_params.roomId);
    tcpframe::putU64(job, size);
    job += name;
    if (result == code::ok)
        result = m_link.sendFile(frame::job, job, document, size, nullptr);
    if (result == code::ok)
        result = receivePages();
    // The caller's code for a failed page upload is never the library's.
    return result == code::uploadFailed ? code::refused : result;
}

int ConvertJob::receivePages()
{
    // Its destructor removes a half-written page on each way out of this loop, also after a stop
    // or a lost connection.
    PageReceiver receiver(m_params.target, *this);
    for (;;) {
        tcpframe::Frame frame;
        const int result = m_link.nextFrame(frame);
        if (result != code::ok)
            return result;
        switch (receiver.take(frame)) {
        case PageReceiver::State::Receiving:
            break;
        case PageReceiver::State::Complete:
            return code::ok;
        case PageReceiver::State::Failed:
            return receiver.code();
        }
    }
}

void ConvertJob::progress(std::uint32_t current, std::uint32_t total)
{
    m_observer.fc_progress(current, total);
}

void ConvertJob::page(std::uint32_t current, std::uint32_t total, const std::string &name)
{
    // Both are at most maxPages, checked by the receiver.
    m_observer.fc_file_received(static_cast<int>(current), static_cast<int>(total), name.c_str());
}

} // namespace docconvert
