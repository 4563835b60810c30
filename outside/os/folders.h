#pragma once

#include <string>

namespace os {

// The user's home folder ($HOME, else the password database), without a trailing slash.
std::string homeFolder();

// The per-user local application data folder: home + "/AppData/Local", the same
// layout on every platform so data files sit where the programs expect them.
std::string localAppDataFolder();

// Makes the folder with mode 0700 when it is missing; true when it exists afterwards.
bool makePrivateFolder(const std::string &path);

// True when path is a folder itself (not a link to one), owned by this user, that no
// other user may write to: nobody else can put, replace or remove anything in it.
bool isPrivateFolder(const std::string &path);

// Folder of the running executable, without a trailing slash.
std::string programFolder();

} // namespace os
