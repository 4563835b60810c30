#include "lthread.h"

#include <mutex>
#include <system_error>

namespace {
// Held by start() until the thread object holds the new thread, which waits for it:
// run() may quit() at once, and must find the thread object its own by then.
std::mutex starting;
} // namespace

lthread::~lthread()
{
    quit();
}

int lthread::start()
{
    std::lock_guard<std::mutex> lock(starting);
    if (m_thread.joinable())
        return -1;
    try {
        m_thread = std::thread([this] {
            { std::lock_guard<std::mutex> started(starting); }
            run();
        });
    } catch (const std::system_error &) {
        return -1;
    }
    return 0;
}

void lthread::quit()
{
    if (!m_thread.joinable())
        return;
    // A thread cannot wait for itself: it is let go instead, so that the object may
    // be destroyed or started again without the thread object ending the process.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}
