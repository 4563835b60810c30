#pragma once

// Helpers the device tests share: simulated device lists from the environment and the
// copying of a name into a caller's buffer.

#include <string>
#include <vector>

namespace devprobe {

// The names of a ";"-separated list; an empty text is no device at all.
std::vector<std::string> splitNames(const std::string &list);

// The simulated devices named by an environment variable; false when it is not set.
bool simulatedDevices(const char *variable, std::vector<std::string> &names);

// True when DEVPROBE_START_FAILS (a ";"-separated list of device names) names it:
// starting that device fails, as a busy or vanished device would.
bool startFails(const std::string &deviceName);

// Copies the name into buffer, zero-ended and cut to bufferSize bytes.
void copyName(const std::string &deviceName, char *buffer, int bufferSize);

} // namespace devprobe
