#include "os/NamedMutex.h"

#include "os/folders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os {

namespace {

// The first private folder of: the session's runtime folder, a folder of this name and
// user in /tmp (made 0700), the local application data folder. Empty when none is.
std::string lockFolder(const std::string &name)
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && isPrivateFolder(runtime))
        return runtime;
    const std::string temporary = "/tmp/" + name + "." + std::to_string(::geteuid());
    if (makePrivateFolder(temporary) && isPrivateFolder(temporary))
        return temporary;
    const std::string local = localAppDataFolder();
    if (makePrivateFolder(homeFolder() + "/AppData") && makePrivateFolder(local)
        && isPrivateFolder(local))
        return local;
    return std::string();
}

} // namespace

NamedMutex::NamedMutex(const std::string &name)
{
    const std::string folder = lockFolder(name);
    if (folder.empty())
        return;
    const std::string path = folder + "/" + name + ".lock";
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        return;
    if (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_alreadyExists = (errno == EWOULDBLOCK);
        ::close(m_fd);
        m_fd = -1;
    }
}

NamedMutex::~NamedMutex()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace os
