/*
 * Finds the home, data and program folders, and makes and checks folders and files meant for this
 * user alone. The lookups fall back to a fixed path when the system gives no answer; the other
 * functions report failure as false or an empty string.
 */
#include "os/folders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

std::string homeFolder()
{
    const char *home = std::getenv("HOME");
    // An empty HOME counts as unset.
    if (home && *home)
        return home;
    const passwd *entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "/tmp";
}

std::string localAppDataFolder()
{
    return homeFolder() + "/AppData/Local";
}

bool makePrivateFolder(const std::string &path)
{
    // An existing path counts as success whatever its owner or mode; isPrivateFolder tests those.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool isPrivateFolder(const std::string &path)
{
    struct stat info = {};
    // lstat does not follow a link, so a link to a folder fails S_ISDIR.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string writeNewPrivateFile(const std::string &parentFolder, const std::string &folderPrefix,
                                const std::string &fileName, const std::string &bytes)
{
    std::string folder = parentFolder + "/" + folderPrefix + "XXXXXX";
    // The name is tested before mkdtemp, so a refused name leaves no folder behind. mkdtemp
    // replaces the six X's in place, after which folder holds the real path.
    if (fileName.empty() || fileName.find('/') != std::string::npos || !mkdtemp(&folder[0]))
        return {};
    const std::string path = folder + "/" + fileName;
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    bool written = file >= 0;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t count = ::write(file, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        // A write may take only part of the bytes, so done advances by the count taken; a count of
        // 0 ends the loop as a failure.
        written = count > 0;
        done += written ? static_cast<std::size_t>(count) : 0;
    }
    // close can report a delayed write error, so it counts towards success.
    if (file >= 0 && ::close(file) != 0)
        written = false;
    if (written)
        return path;
    // The file goes first because rmdir removes only an empty folder.
    std::remove(path.c_str());
    ::rmdir(folder.c_str());
    return {};
}

std::string programFolder()
{
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    std::string full(path, static_cast<std::size_t>(length));
    const auto slash = full.rfind('/');
    return slash == std::string::npos ? "." : full.substr(0, slash);
}

} // namespace os
