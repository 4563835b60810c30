#pragma once

#include <string>

namespace os {

// The user's home folder ($HOME, else the password database), without a trailing slash.
std::string homeFolder();

// The per-user local application data folder: home + "/AppData/Local", the same
// layout on every platform so data files sit where the programs expect them.
std::string localAppDataFolder();

// Folder of the running executable, without a trailing slash.
std::string programFolder();

} // namespace os
