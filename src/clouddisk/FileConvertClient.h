#pragma once

#include "docconvert.h"

#include <QObject>
#include <QString>

class UploadZt;

// Turns one local document into page files through the conversion server and uploads
// every page to the file server for the room. The docconvert client calls the
// fc_observer operations on its own thread; they only count and re-emit, and the pages
// are uploaded and the client freed in the GUI thread. One client per document.
class FileConvertClient : public QObject, public fc_observer
{
    Q_OBJECT
public:
    // The code of signal_error for a page that could not be uploaded.
    static constexpr int kUploadFailed = 9;
    // signal_error when the docconvert client could not even start.
    static constexpr int kNotStarted = 2;
    // signal_error for a conversion that ended without any page.
    static constexpr int kNoPages = 8;

    FileConvertClient(const QString &host, unsigned short port, int uiId, int roomId, bool uploadPages,
                      QObject *parent);
    ~FileConvertClient() override;

    // Converts `source` into the existing folder `targetDir` (ending with "/").
    void start(const QString &source, const QString &targetDir);

    // fc_observer, on the library's thread.
    void fc_file_received(int current, int total, const char *file) override;
    void fc_error(int err) override;
    void fc_complete() override;
    void fc_progress(unsigned current, unsigned total) override;

signals:
    // Overall progress in percent, 10 to 95.
    void signal_progress(int progress);
    void signal_error(int err);
    void signal_complete(int uiId, int roomId, QString startFileName, int fileCount);
    void signal_fc_file_received(QString filePath);
    void signal_fc_complete();
    void signal_fc_error(int err);

private slots:
    void slot_fc_file_received(QString filePath);
    void slot_fc_complete();
    void slot_fc_error(int err);
    void slot_UploadCompleted(UploadZt *upload, bool isSuccess);

private:
    void destroyClient();
    void completeIfDone();

    void *m_hClient = nullptr;
    QString m_strHost;
    unsigned short m_nPort = 0;
    int m_nUiId = 0;
    int m_nRoomId = 0;
    bool m_bUploadPages = true;
    QString m_strTargetDir;
    QString m_strStartFileName;
    int m_nFileCount = -1;
    int m_nUploadedCount = 0;
    bool m_bConvertFinished = false;
    bool m_bUploadFinished = false;
};
