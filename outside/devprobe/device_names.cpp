/*
 * Reads device names from environment variables and copies names into caller buffers. The list of
 * devices and the list of those that fail to start share one reader and one splitting rule.
 */
#include "devprobe/device_names.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace devprobe {

std::vector<std::string> splitNames(const std::string &list)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    // "A;;B" gives "A", "" and "B", and "A;" gives "A" and "". The `<=` lets that last empty name
    // through.
    while (!list.empty() && start <= list.size()) {
        const std::size_t end = list.find(';', start);
        names.push_back(list.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return names;
}

bool simulatedDevices(const char *variable, std::vector<std::string> &names)
{
    const char *listed = std::getenv(variable);
    // Unset differs from empty: an empty value returns true with no names.
    if (!listed)
        return false;
    names = splitNames(listed);
    return true;
}

bool startFails(const std::string &deviceName)
{
    std::vector<std::string> failing;
    if (!simulatedDevices("DEVPROBE_START_FAILS", failing))
        return false;
    return std::find(failing.begin(), failing.end(), deviceName) != failing.end();
}

void copyName(const std::string &deviceName, char *buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return;
    // One byte is kept for the ending zero: "Camera" in 4 bytes becomes "Cam".
    const std::size_t length = std::min(deviceName.size(), static_cast<std::size_t>(bufferSize - 1));
    std::memcpy(buffer, deviceName.data(), length);
    buffer[length] = '\0';
}

} // namespace devprobe
