#pragma once

#include <string>

namespace os {

// A mutex named across the user's processes, standing in for a desktop-wide named
// mutex: the first process that creates a name owns it until it exits (or the object
// is destroyed); later creators see alreadyExists(). Implemented as an exclusive
// advisory lock on a file in $XDG_RUNTIME_DIR (else /tmp, with the user id in the
// name), so a crashed owner never leaves a stale lock behind.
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
