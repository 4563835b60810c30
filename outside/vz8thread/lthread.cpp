#include "lthread.h"

#include <system_error>

lthread::~lthread()
{
    quit();
}

int lthread::start()
{
    if (m_thread.joinable())
        return -1;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error &) {
        return -1;
    }
    return 0;
}

void lthread::quit()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}
