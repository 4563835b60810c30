#pragma once

#include <QString>

class QSettings;

// The steps of the program's start that touch files, settings and processes, kept out
// of main() so they can run against a temporary home folder.
class Startup
{
public:
    // Host of the platform's API and upload servers when "config.ini" names none.
    static const char *const kDefaultServerHost;

    // The per-user data folder: home + "/AppData/Local/KuvoRuVuvuza/".
    static QString dataFolder();

    // Sets g_strAppDataPath and g_strHomePath and makes the data folder private.
    static void setFolders();

    // Makes the data folder with its parents where it is missing and leaves it readable
    // by the user alone (0700), also when it was there already; a link is left as it is.
    static void makePrivate(const QString &dataFolder);

    // Writes crash dumps of this process into the data folder from now on.
    static void installCrashDumps();

    // When the installer left "NewUpdate.exe" in programFolder: empties the data folder
    // (the folder itself goes, never anything above it), removes the marker and returns
    // true, so the caller shows the welcome pictures.
    static bool consumeUpdateMarker(const QString &programFolder, const QString &dataFolder);

    // Starts the updater from programFolder, detached, with "--client-pid <this pid>" so
    // that it ends this client and no other for an installer. A missing updater is no
    // error.
    static void startUpdater(const QString &programFolder);

    // Reads the server addresses into g_strServerIp and g_strUdsServerIp and writes back
    // the defaults of empty keys. Returns true when "set/MsgOutput" asks for the log file.
    static bool readSettings(QSettings &settings);

    // Makes the data folder private (makePrivate), the cache folders and the default head
    // picture where they are missing.
    static void prepareDataFolder(const QString &dataFolder);
};
