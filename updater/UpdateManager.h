#pragma once

#include "DialogDownloadProgress.h"
#include "UpdateSettings.h"

#include <QJsonObject>
#include <QThread>

// Asks the platform for the newest client and, when it is newer than the installed
// one, asks the user, ends the client, downloads the installer with a progress
// dialog, checks its signature and starts it. The thread is never started: all work
// runs on the GUI thread, driven by the replies. Every way out ends in signal_quit.
class UpdateManager : public QThread
{
    Q_OBJECT
public:
    // clientPath is the installed client whose version is compared and whose running
    // process (by its file name) is ended; by default the client beside the updater.
    explicit UpdateManager(const QString &clientPath = defaultClientPath(), QObject *parent = nullptr);

    static QString defaultClientPath();

    // Sends the version query.
    void CheckUpdate();

    // The greater of two version texts, compared part by part as integers (a part that
    // is no number counts as 0); when all shared parts are equal, the one with more
    // parts, and first when both have as many.
    static QString CompareVersion(const QString &first, const QString &second);
    // The version the build recorded in the program at path; empty when there is none.
    static QString GetFileVersion(const QString &path);
    // Ends the first running process (lowest pid) whose executable has exactly this name.
    static void KillProcess(const QString &name);
    // Asks the user; on acceptance ends the client and downloads the installer.
    void StartUpdate(const QString &url);
    // Marks the installer to run with administrator rights where the system has such
    // a mark; Linux has none.
    static void SetRunAsAdmin(const QString &path);

    // Where the downloaded installer is written.
    static QString installerPath();

signals:
    // The updater is done; main ends the program with this code.
    void signal_quit(int exitCode);

private slots:
    void slot_CheckUpdate_NReply(const QJsonObject &reply);
    void slot_GetExe_downloadProgress(qint64 received, qint64 total);
    void slot_GetExe_NReply(const QByteArray &bytes);
    void slot_GetSignature_NReply(const QByteArray &signature);

private:
    void showDownloadFailure();
    bool writeInstaller(const QByteArray &bytes) const;
    void startInstaller();

    DialogDownloadProgress m_progress;
    QString m_clientPath;
    UpdateSettings m_settings;
    QString m_installerUrl;
};
