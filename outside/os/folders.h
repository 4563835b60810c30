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

// Writes bytes as a new file `fileName` in a new folder of this user alone (mode 0700),
// made inside parentFolder under a fresh name that starts with folderPrefix; the file is
// created exclusively (never through a planted link or over a file that exists) with
// mode 0700. Returns the file's path, empty when anything failed (nothing is left then).
std::string writeNewPrivateFile(const std::string &parentFolder, const std::string &folderPrefix,
                                const std::string &fileName, const std::string &bytes);

// Folder of the running executable, without a trailing slash.
std::string programFolder();

} // namespace os
