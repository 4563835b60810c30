#pragma once

#include <string>

namespace os {

// A mutex named across the user's processes, standing in for a desktop-wide named
// mutex: the first process that creates a name owns it until it exits (or the object
// is destroyed); later creators see alreadyExists(). Implemented as an exclusive
// advisory lock on a file, so a crashed owner never leaves a stale lock behind. The
// file lies in a folder only this user can write to: $XDG_RUNTIME_DIR, else a 0700
// folder of its own in /tmp, else the local application data folder; a folder that
// is not private is passed over, so another local user can never hold the name.
class NamedMutex
{
public:
    explicit NamedMutex(const std::string &name);
    ~NamedMutex();
    NamedMutex(const NamedMutex &) = delete;
    NamedMutex &operator=(const NamedMutex &) = delete;

    // False when the lock file could not be created at all.
    bool isValid() const { return m_fd >= 0; }
    // True when another process holds the name.
    bool alreadyExists() const { return m_alreadyExists; }

private:
    int m_fd = -1;
    bool m_alreadyExists = false;
};

} // namespace os
