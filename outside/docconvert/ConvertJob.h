#pragma once

#include "PageReceiver.h"
#include "docconvert.h"

#include "TransferLink.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

namespace docconvert {

// One conversion on a thread of its own, over one connection: the job frame, the
// document, then the server's progress and pages until it completes or fails. The
// observer hears of the end once, unless the owner stopped the job first.
class ConvertJob : private PageReceiver::Sink
{
public:
    struct Params
    {
        std::string host;
        std::uint16_t port = 0;
        std::string source;
        std::string target;  // ends with "/"
        std::uint32_t uiId = 0;
        std::uint32_t roomId = 0;
    };

    ConvertJob(Params params, fc_observer &observer);
    // Stops the job and waits for its thread.
    ~ConvertJob();
    ConvertJob(const ConvertJob &) = delete;
    ConvertJob &operator=(const ConvertJob &) = delete;

    bool start();

private:
    void run();
    int convert();
    int receivePages();
    void progress(std::uint32_t current, std::uint32_t total) override;
    void page(std::uint32_t current, std::uint32_t total, const std::string &name) override;

    Params m_params;
    fc_observer &m_observer;
    filecourier::TransferLink m_link;
    std::thread m_thread;
};

} // namespace docconvert
