#pragma once

#include "DialogDownloadProgress.h"
#include "UpdateManifest.h"
#include "UpdateSettings.h"

#include <QJsonObject>
#include <QThread>

// Asks the platform for the newest client and, when it is newer than the installed
// one, asks the user, downloads the signed manifest and the installer with a progress
// dialog, checks both in memory, ends the client that started the updater and starts
// the installer. The thread is never started: all work runs on the GUI thread, driven
// by the replies. Every way out ends in signal_quit.
//
// The update is trusted only through the release's signature over its manifest (the
// version and the installer's SHA-256): the version query is answered in the clear, so
// its reply only says where to look. An installer whose signed version is not newer
// than the installed client is refused as well as a changed or unsigned one.
class UpdateManager : public QThread
{
    Q_OBJECT
public:
    // clientPath is the installed client whose version is compared; clientPid the
    // running client that started the updater (0: none), ended only when it runs
    // clientPath under this user.
    explicit UpdateManager(const QString &clientPath = defaultClientPath(), qint64 clientPid = 0,
                           QObject *parent = nullptr);

    static QString defaultClientPath();

    // Sends the version query.
    void CheckUpdate();

    // The greater of two version texts, compared part by part as integers (a part that
    // is no number counts as 0); when all shared parts are equal, the one with more
    // parts, and first when both have as many.
    static QString CompareVersion(const QString &first, const QString &second);
    // The version the build recorded in the program at path; empty when there is none.
    static QString GetFileVersion(const QString &path);
    // Ends the process pid when it runs the program at clientPath under this user:
    // SIGTERM, then SIGKILL after a grace time. False when it is no such process or
    // could not be ended.
    static bool KillProcess(qint64 pid, const QString &clientPath);
    // Asks the user; on acceptance downloads and checks the update.
    void StartUpdate(const QString &url);
    // Marks the installer to run with administrator rights where the system has such
    // a mark; Linux has none.
    static void SetRunAsAdmin(const QString &path);

    // Where the checked installer was written (a fresh private folder of the data
    // folder for each update); empty until then.
    QString installerPath() const { return m_installerPath; }
    // The folder in which every update's private folder is made.
    static QString dataFolder();

    // Limits no real update reaches; a larger reply is abandoned as failed.
    static constexpr qint64 kMaxInstallerBytes = qint64(1) << 30;
    static constexpr qint64 kMaxManifestBytes = 64 * 1024;

signals:
    // The updater is done; main ends the program with this code.
    void signal_quit(int exitCode);

private slots:
    void slot_CheckUpdate_NReply(const QJsonObject &reply);
    void slot_GetExe_downloadProgress(qint64 received, qint64 total);
    void slot_GetExe_NReply(const QByteArray &bytes);
    void slot_GetManifest_NReply(const QByteArray &manifest);
    void slot_GetSignature_NReply(const QByteArray &signature);

private:
    bool isTrustedManifest(const QByteArray &signature, QString &why);
    void refuse(const QString &why);
    void showDownloadFailure();
    void startInstaller(const QByteArray &installer);

    DialogDownloadProgress m_progress;
    QString m_clientPath;
    qint64 m_clientPid = 0;
    UpdateSettings m_settings;
    QString m_installerUrl;
    QByteArray m_manifestBytes;
    UpdateManifest m_manifest;
    QString m_installerPath;
};
