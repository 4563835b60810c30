/*
 * Sends leftover crash dumps to the platform in two steps per file, an upload and then a record
 * that names the uploaded copy. start() launches the uploads side by side, and each reply handler
 * is bound to its own dump path, so replies may arrive in any order. A dump leaves the pending
 * list when it fails or when its record is confirmed, and its file is removed only in the second
 * case.
 */
#include "CrashDumpUpload.h"

#include "core/ReplyNotice.h"

#include "core/NAManager.h"
#include "core/PlatformApi.h"

#include "os/fileversion.h"
#include "os/folders.h"

#include <QDebug>
#include <QDir>
#include <QFile>

QString GetFileVersion()
{
    return QString::fromStdString(os::fileVersion(os::programFolder() + "/KuvoRuVuvuza"));
}

CrashDumpUpload::CrashDumpUpload(QObject *parent)
    : QObject(parent)
{
}

void CrashDumpUpload::start(const QString &dataFolder)
{
    const QDir folder(dataFolder);
    // The empty check is needed on its own: QDir takes an empty path as the current directory,
    // which does exist, and dumps would be collected from there.
    if (dataFolder.isEmpty() || !folder.exists())
        return;
    const QStringList names = folder.entryList({QStringLiteral("*.dmp")},
                                               QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        // Entered before the upload starts, so the dump counts as pending by the time a reply can
        // arrive.
        m_pendingDumps << path;
        auto *manager = new NAManager;
        // The path is captured by value for each upload, because the reply itself does not tell
        // which local file it belongs to.
        connect(manager, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished), this,
                [this, path](const QJsonObject &reply, void *) { slot_upload_dmp_reply(path, reply); });
        manager->UploadPng(PlatformApi::uploadUrl(), path, nullptr);
    }
}

void CrashDumpUpload::slot_upload_dmp_reply(const QString &dumpPath, const QJsonObject &reply)
{
    const QString message = reply.value(QLatin1String("msg")).toString();
    const QString storedPath = reply.value(QLatin1String("filename")).toString();
    // The platform's own message goes first, as it is more exact than the network text used for an
    // empty reply or one without a stored file name.
    if (!message.isEmpty()) {
        giveUp(dumpPath, message);
        return;
    }
    if (reply.isEmpty() || storedPath.isEmpty()) {
        giveUp(dumpPath, QStringLiteral("网络异常，上传失败！"));
        return;
    }
    // Each dump gets its own record, so none is deleted on the strength of another's.
    const QJsonObject params{
        {QStringLiteral("source"), QStringLiteral("1")},
        {QStringLiteral("versionNo"), GetFileVersion()},
        {QStringLiteral("filePath"), storedPath},
        {QStringLiteral("flag"), QStringLiteral("1")},
    };
    auto *manager = new NAManager;
    connect(manager, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished), this,
            [this, dumpPath](const QJsonObject &reply, void *) {
                slot_commit_errorlogs_reply(dumpPath, reply);
            });
    manager->Request(PlatformApi::serviceUrl(QStringLiteral("aas")),
                     PlatformApi::signedBody(QStringLiteral("aas"), QStringLiteral("errorLogs"),
                                             QStringLiteral("saveOrUpdate"), params),
                     NAManager::ModeFormPost, nullptr, QString());
}

void CrashDumpUpload::slot_commit_errorlogs_reply(const QString &dumpPath, const QJsonObject &reply)
{
    const QString message = reply.value(QLatin1String("msg")).toString();
    // Success needs a reply that is not empty and carries no message; otherwise the local file
    // must stay, as it may be the only recorded copy.
    if (reply.isEmpty() || !message.isEmpty()) {
        // The client's long-standing wording for this failure, though no user list is asked.
        giveUp(dumpPath, message.isEmpty() ? QStringLiteral("网络异常，获取用户列表失败！") : message);
        return;
    }
    // The dump stops being pending even if the deletion below fails; the signal is sent only when
    // the file is really gone.
    m_pendingDumps.removeAll(dumpPath);
    if (!QFile::remove(dumpPath)) {
        qWarning() << "CrashDumpUpload:reported dump not deleted:" << dumpPath;
        return;
    }
    emit signal_dump_reported(dumpPath);
}

// The file itself is not touched, so the next start() on the same folder finds it and tries again.
void CrashDumpUpload::giveUp(const QString &dumpPath, const QString &notice)
{
    m_pendingDumps.removeAll(dumpPath);
    ReplyNotice::showShared(notice);
}
