#pragma once

#include "core/TransferZt.h"

#include <QJsonObject>
#include <QString>

class vz8download;

// One download from the file server, started by the constructor. signal_DownloadComplete
// comes once: true when the file is whole at its path, false on failure or when the
// library reported nothing within the time-out. After that time-out the transfer goes on
// while the object lives, and a file that still arrives is reported once more, true, so
// a late picture or voice shows. The receiver deletes the object, which ends a transfer
// still running.
class DownloadZt : public TransferZt
{
    Q_OBJECT
public:
    static constexpr int defaultTimeoutMs = 5000;

    DownloadZt(unsigned int destId, unsigned int ownerId, const QString &filePath, QObject *parent,
               int timeoutMs = defaultTimeoutMs);
    ~DownloadZt() override;

    QString m_DownloadFileName;
    QJsonObject m_JsonMsg; // the caller's: the message the file belongs to

signals:
    void signal_DownloadComplete(DownloadZt *download, bool isSuccess);

protected slots:
    void slot_progress(uint curr, uint total) override;
    void slot_trans_error(int err = 0) override;

private:
    void emitComplete(bool isSuccess) override;

    vz8download *transfer; // owned; null when the library could not start it
};
