#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

// The file version of the installed client program; empty when it cannot be read.
QString GetFileVersion();

// Reports the crash dumps that earlier runs left in the data folder: each "*.dmp" file
// is uploaded to the upload server, its upload is recorded with the platform together
// with the program's version, and the file is deleted once both were confirmed. A dump
// whose upload or record failed stays for the next login window; the notice says which
// of the two failed.
class CrashDumpUpload : public QObject
{
    Q_OBJECT
public:
    explicit CrashDumpUpload(QObject *parent = nullptr);

    // Starts every upload at once. Only plain files directly in dataFolder count;
    // folders and links are left alone. Nothing happens when the folder is missing.
    void start(const QString &dataFolder);

    // The dumps still being reported.
    QStringList pendingDumps() const { return m_pendingDumps; }

signals:
    // The dump at path was reported and deleted.
    void signal_dump_reported(QString path);

private:
    void slot_upload_dmp_reply(const QString &dumpPath, const QJsonObject &reply);
    void slot_commit_errorlogs_reply(const QString &dumpPath, const QJsonObject &reply);
    void giveUp(const QString &dumpPath, const QString &notice);

    QStringList m_pendingDumps;
};
