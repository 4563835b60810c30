#include "core/DownloadZt.h"

#include "core/LoginState.h"

#include <QDebug>

DownloadZt::DownloadZt(unsigned int destId, unsigned int ownerId, const QString &filePath, QObject *parent,
                       int timeoutMs)
    : TransferZt(parent, timeoutMs, "DownloadZt"), m_DownloadFileName(filePath)
{
    reportLateSuccess();
    transfer = vz8download::create(this, static_cast<unsigned int>(g_nUserId), destId, ownerId,
                                   filePath.toLocal8Bit().constData(), "",
                                   g_strFileServerHost.toLatin1().constData(),
                                   static_cast<unsigned short>(g_nFileServerPort));
}

DownloadZt::~DownloadZt()
{
    qInfo() << "DownloadZt::~DownloadZt";
    stopTimer();
    delete transfer; // waits for a callback in flight; none comes after
}

void DownloadZt::slot_progress(uint curr, uint total)
{
    stopTimer();
    // A report with total 0 comes before the size is known: not the end. An empty
    // file ends through the library's completion report instead.
    if (total > 0 && curr >= total)
        finish(true);
}

void DownloadZt::slot_trans_error(int err)
{
    qWarning() << "DownloadZt::slot_trans_error:err=" << err;
    stopTimer();
    finish(false);
}

void DownloadZt::emitComplete(bool isSuccess)
{
    emit signal_DownloadComplete(this, isSuccess);
}
