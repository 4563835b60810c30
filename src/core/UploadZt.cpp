#include "core/UploadZt.h"

#include "core/LoginState.h"

#include <QDebug>

namespace {
// The library ends a finished upload with this code; it is no failure.
constexpr int finishedCode = 1;
} // namespace

UploadZt::UploadZt(unsigned int destId, const QString &filePath, QObject *parent, int timeoutMs)
    : TransferZt(parent, timeoutMs, "UploadZt"), m_UploadFileName(filePath)
{
    transfer = vz8upload::create(this, static_cast<unsigned int>(g_nUserId), destId,
                                 filePath.toLocal8Bit().constData(), "", g_strFileServerHost.toLatin1().constData(),
                                 static_cast<unsigned short>(g_nFileServerPort));
}

UploadZt::~UploadZt()
{
    qInfo() << "UploadZt::~UploadZt";
    stopTimer();
    delete transfer; // waits for a callback in flight; none comes after
}

void UploadZt::slot_progress(uint, uint)
{
    // From the first report on, the transfer has no time-out any more.
    stopTimer();
}

void UploadZt::slot_trans_error(int err)
{
    qWarning() << "UploadZt::slot_trans_error:err=" << err;
    stopTimer();
    finish(err == finishedCode);
}

void UploadZt::emitComplete(bool isSuccess)
{
    emit signal_UploadComplete(this, isSuccess);
}
