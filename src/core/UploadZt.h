#pragma once

#include "core/TransferZt.h"

#include <QString>

class vz8upload;

// One upload to the file server, started by the constructor. signal_UploadComplete
// comes once: success, failure, or the time-out when the library reported nothing in
// time. The receiver deletes the object, which ends a transfer still running.
class UploadZt : public TransferZt
{
    Q_OBJECT
public:
    // Callers pass 5000 ms, and 60000 ms for a converted document.
    UploadZt(unsigned int destId, const QString &filePath, QObject *parent, int timeoutMs);
    ~UploadZt() override;

    QString m_UploadFileName;

signals:
    void signal_UploadComplete(UploadZt *upload, bool isSuccess);

protected slots:
    void slot_progress(uint curr, uint total) override;
    void slot_trans_error(int err = 0) override;

private:
    void emitComplete(bool isSuccess) override;

    vz8upload *transfer; // owned; null when the library could not start it
};
