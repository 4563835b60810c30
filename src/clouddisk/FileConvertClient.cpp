/*
 * Drives one document conversion and hands the result on as queued events. Callbacks from the
 * conversion client arrive on its own thread and become internal signals, whose queued slots run
 * in this object's thread, where pages are uploaded and the client is freed. Success needs two
 * flags, conversion finished and uploads finished, which may be set in either order; whichever
 * comes last triggers the completion signal.
 */
#include "clouddisk/FileConvertClient.h"

#include "core/UploadZt.h"

namespace {

// The stages of the progress shown for a conversion: the document's download fills
// 0 to 10 (the row's), the server's work 10 to 20, the pages 20 to 95.
constexpr unsigned kServerFrom = 10;
constexpr unsigned kServerSpan = 10;
constexpr int kPagesFrom = 20;
constexpr int kPagesSpan = 75;
constexpr int kPageUploadTimeoutMs = 60000;

} // namespace

FileConvertClient::FileConvertClient(const QString &host, unsigned short port, int uiId, int roomId,
                                     bool uploadPages, QObject *parent)
    : QObject(parent), m_strHost(host), m_nPort(port), m_nUiId(uiId), m_nRoomId(roomId),
      m_bUploadPages(uploadPages)
{
    // Queued explicitly, so freeing the client in a slot never happens inside one of that client's
    // own callbacks.
    connect(this, &FileConvertClient::signal_fc_file_received, this, &FileConvertClient::slot_fc_file_received,
            Qt::QueuedConnection);
    connect(this, &FileConvertClient::signal_fc_complete, this, &FileConvertClient::slot_fc_complete,
            Qt::QueuedConnection);
    connect(this, &FileConvertClient::signal_fc_error, this, &FileConvertClient::slot_fc_error,
            Qt::QueuedConnection);
}

FileConvertClient::~FileConvertClient()
{
    destroyClient();
}

void FileConvertClient::start(const QString &source, const QString &targetDir)
{
    m_strTargetDir = targetDir;
    destroyClient();
    // The handle is null when creation fails. The error signal below is queued, so the caller
    // hears of it only after start() has returned.
    m_hClient = wq::create_fc_client(m_strHost.toLatin1().constData(), m_nPort, source.toLocal8Bit().constData(),
                                     targetDir.toLocal8Bit().constData(), unsigned(m_nUiId), unsigned(m_nRoomId),
                                     this);
    // A client that could not start would never report: say so, as the library would.
    if (!m_hClient)
        emit signal_fc_error(kNotStarted);
}

// Clearing the handle makes repeated calls harmless: completion, errors, a failed upload, a
// restart and the destructor all come through here.
void FileConvertClient::destroyClient()
{
    if (!m_hClient)
        return;
    wq::destory_fc_client(m_hClient);
    m_hClient = nullptr;
}

// Multiplies before dividing to keep integer precision: 3 of 6 gives 3 * 10 / 6 + 10 = 15. A zero
// total or a current beyond the total is dropped.
void FileConvertClient::fc_progress(unsigned current, unsigned total)
{
    if (total != 0 && current <= total)
        emit signal_progress(int(current * kServerSpan / total + kServerFrom));
}

void FileConvertClient::fc_file_received(int current, int total, const char *file)
{
    if (total > 0 && current <= total) {
        // The count is -1 until the first valid report, and that first total is kept as the number
        // of uploads to wait for.
        if (m_nFileCount < 0)
            m_nFileCount = total;
        // Page 4 of 10 gives 4 * 75 / 10 + 20 = 50.
        emit signal_progress(current * kPagesSpan / total + kPagesFrom);
    }
    if (!file)
        return;
    // Copies the name into a QString before it crosses threads, so the library's buffer is not
    // needed afterwards.
    const QString name = QString::fromLocal8Bit(file);
    if (m_strStartFileName.isEmpty())
        m_strStartFileName = name;
    emit signal_fc_file_received(m_strTargetDir + name);
}

void FileConvertClient::fc_error(int err)
{
    emit signal_fc_error(err);
}

void FileConvertClient::fc_complete()
{
    emit signal_fc_complete();
}

void FileConvertClient::slot_fc_file_received(QString filePath)
{
    if (!m_bUploadPages)
        return;
    auto *upload = new UploadZt(unsigned(m_nRoomId), filePath, this, kPageUploadTimeoutMs);
    connect(upload, &UploadZt::signal_UploadComplete, this, &FileConvertClient::slot_UploadCompleted);
}

void FileConvertClient::slot_UploadCompleted(UploadZt *, bool isSuccess)
{
    if (!isSuccess) {
        destroyClient();
        emit signal_error(kUploadFailed);
        return;
    }
    // Uploads may end in any order; only their number counts. With 3 pages, the third success sets
    // the flag.
    if (++m_nUploadedCount == m_nFileCount) {
        m_bUploadFinished = true;
        completeIfDone();
    }
}

void FileConvertClient::slot_fc_complete()
{
    destroyClient();
    m_bConvertFinished = true;
    // A document that gave no page has nothing to share: that is a failed conversion.
    if (m_nFileCount <= 0) {
        emit signal_error(kNoPages);
        return;
    }
    // Without uploads no upload reply will ever set this flag, so it is set here.
    if (!m_bUploadPages)
        m_bUploadFinished = true;
    completeIfDone();
}

void FileConvertClient::completeIfDone()
{
    if (m_bConvertFinished && m_bUploadFinished)
        emit signal_complete(m_nUiId, m_nRoomId, m_strStartFileName, m_nFileCount);
}

void FileConvertClient::slot_fc_error(int err)
{
    destroyClient();
    emit signal_error(err);
}
