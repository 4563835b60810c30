/*
 * Prepares folders, crash dumps, settings and the updater before the program proper runs. The
 * steps are separate static functions that share no state but the global paths and server
 * addresses they fill in. Trouble with the data folder, the crash handler or the updater is logged
 * and does not stop the start. prepareDataFolder() has to come after consumeUpdateMarker(), which
 * would otherwise delete what it made.
 */
#include "Startup.h"

#include "Global.h"
#include "LoginState.h"

#include "os/crash_dump.h"
#include "os/folders.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>

// The same default as the updater's, so both programs of an installation talk to one
// platform until "config.ini" names its servers.
const char *const Startup::kDefaultServerHost = "203.0.113.10:9000";

QString Startup::dataFolder()
{
    return QString::fromStdString(os::localAppDataFolder()) + QStringLiteral("/KuvoRuVuvuza/");
}

void Startup::setFolders()
{
    g_strAppDataPath = dataFolder();
    g_strHomePath = QString::fromStdString(os::homeFolder());
    makePrivate(g_strAppDataPath);
}

void Startup::makePrivate(const QString &dataFolder)
{
    // Login records, chats and the log live here: no other user may even list them.
    const QString folder = QDir::cleanPath(dataFolder);
    // Only the parents are made here, so that the last folder is created by makePrivateFolder()
    // itself. cleanPath() has dropped the trailing "/"; with it, path() would return the data
    // folder instead of its parent.
    QDir().mkpath(QFileInfo(folder).path());
    if (!os::makePrivateFolder(QFile::encodeName(folder).toStdString()))
        qWarning() << "Startup::makePrivate:data folder not made";
    const QFileInfo made(folder);
    // Setting permissions follows a link and would change the folder it points to, so a link is
    // skipped.
    if (made.isDir() && !made.isSymLink()
        && !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qWarning() << "Startup::makePrivate:data folder left open";
}

void Startup::installCrashDumps()
{
    if (!os::installCrashDumpHandler(dataFolder().toStdString()))
        qWarning() << "Startup::installCrashDumps:handler not installed";
}

bool Startup::consumeUpdateMarker(const QString &programFolder, const QString &dataFolder)
{
    const QString marker = programFolder + QStringLiteral("/NewUpdate.exe");
    if (!QFile::exists(marker))
        return false;
    // The marker goes last: if the program stops while the folder is being emptied, the next start
    // finds the marker and empties it again.
    if (!Global::DeleteDir(dataFolder))
        qWarning() << "Startup::consumeUpdateMarker:data folder not fully removed";
    if (!QFile::remove(marker))
        qWarning() << "Startup::consumeUpdateMarker:marker not removed";
    return true;
}

void Startup::startUpdater(const QString &programFolder)
{
    const QString updater = programFolder + QStringLiteral("/KuvoUpdate");
    // The updater ends this client, and only this one, when it installs a new version.
    const QStringList arguments{QStringLiteral("--client-pid"), QString::number(QCoreApplication::applicationPid())};
    if (QFile::exists(updater) && !QProcess::startDetached(updater, arguments))
        qDebug() << "Startup::startUpdater:not started";
}

static QString readServerKey(QSettings &settings, const QString &key)
{
    QString host = settings.value(key).toString();
    if (host.isEmpty()) {
        host = QString::fromLatin1(Startup::kDefaultServerHost);
        // Once stored, the default is read from the file like any other address, so a later change
        // of kDefaultServerHost does not reach this installation.
        settings.setValue(key, host);
    }
    return host;
}

bool Startup::readSettings(QSettings &settings)
{
    g_strServerIp = readServerKey(settings, QStringLiteral("set/ServerIp"));
    g_strUdsServerIp = readServerKey(settings, QStringLiteral("set/udsServerIp"));
    const QString msgOutput = settings.value(QStringLiteral("set/MsgOutput")).toString();
    // `msgOutput` keeps the empty text that was read, so this start returns false, as it does for
    // any value but exactly "1".
    if (msgOutput.isEmpty())
        settings.setValue(QStringLiteral("set/MsgOutput"), QStringLiteral("0"));
    settings.sync();
    return msgOutput == QLatin1String("1");
}

void Startup::prepareDataFolder(const QString &dataFolder)
{
    makePrivate(dataFolder);
    QDir folder(dataFolder);
    for (const char *name : {"images", "chats", "images/image"})
        folder.mkpath(QLatin1String(name));
    // The name is appended without a separator, so `dataFolder` must end in "/". save() makes no
    // folders and relies on the "images/image" made above.
    const QString headPicture = dataFolder + QStringLiteral("images/image/default.png");
    if (!QFile::exists(headPicture))
        QImage(QStringLiteral(":res/personal_profile/default.png")).save(headPicture);
}
