#pragma once

// The client's HTTP client. One NAManager carries one request: the caller creates it
// without parent, connects the reply signal it wants, starts the request with Request
// or UploadPng, and never touches it again; it deletes itself after its reply.
//
// Every reply signal ends with the caller's user pointer, handed back unchanged. The
// reply signals are overloaded; connect one with QOverload, as in
//     QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished)
// Signals arrive on the GUI thread. Build URLs and bodies with PlatformApi.
//
// No request waits for ever: a transfer that moves no byte for TransferTimeout::ms() is
// aborted and ends as a failed request (the empty object, the null picture), so the
// caller's ordinary failure path runs and its busy state ends. The clock restarts with
// every byte sent or received, so a long upload or download that keeps moving is never
// cut off.

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QString>

class QNetworkReply;

class NAManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    // The kinds of request Request starts.
    static constexpr int ModeFormPost = 0;  // reply: a JSON object
    static constexpr int ModeGet = 1;       // reply: a picture and bytes, or a saved file

    // A GET into memory that announces or brings more is abandoned as failed: pictures
    // and the small files read this way never come near it.
    static constexpr qint64 kMaxInMemoryBytes = qint64(128) << 20;

    explicit NAManager(QObject *parent = nullptr);

    // Starts one request. Mode 0 posts the body as a form, its JSON part from the first
    // "{" on percent-encoded. Mode 1 gets the URL into memory, or, with a save path,
    // into that file: the file is written beside the target and takes its place only
    // when the whole transfer succeeded, so a failure leaves an older copy in place.
    void Request(const QString &strUrl, const QString &strBody, int nMode, void *pUserData,
                 const QString &strSavePath);

    // Uploads one file as the multipart part "imgfile" (Content-Type "image/png", the
    // path as given for its file name, its quotes and line ends percent-encoded); the
    // reply arrives as in mode 0.
    void UploadPng(const QString &strUrl, const QString &strFilePath, void *pUserData);

signals:
    // Mode 0 and uploads: the reply object; an empty object when the request failed or
    // the reply was no JSON object.
    void signal_reply_finished(QJsonObject object, void *user_data = nullptr);
    // Mode 1 into memory: the decoded picture (null when the bytes are none, or declare a
    // size no screen needs: OutsidePicture), followed by the bytes. Any failed mode-1 request: a null picture alone.
    void signal_reply_finished(QPixmap pixmap, void *user_data = nullptr);
    void signal_reply_finished(QByteArray byteArray, void *user_data = nullptr);
    // Mode 1 with a save path: the save path, once the complete file is in place.
    void signal_reply_finished(QString strFilePath, void *user_data = nullptr);
    // Only while the total is known: 0 < total, done <= total.
    void signal_upload_progress(qlonglong bytesSent, qlonglong bytesTotal);
    void signal_download_progress(qlonglong bytesReceived, qlonglong bytesTotal);

private slots:
    void slot_reply_finished(QNetworkReply *reply);
    void slot_upload_progress(qint64 bytesSent, qint64 bytesTotal);
    void slot_download_progress(qint64 bytesReceived, qint64 bytesTotal);
    void slot_readyRead();

private:
    void startGet(const QNetworkRequest &request, const QString &strSavePath);
    void finishFormReply(QNetworkReply *reply);
    void finishSavedFile();
    void finishInMemory();
    void abandonTooLarge(qint64 bytes);
    void failEarly(const QString &logLine);
    void emitFailure();
    void log(const QString &what) const;

    int m_nMode = ModeFormPost;
    QString m_strBody;               // as the caller gave it; for log lines only
    void *m_pUserData = nullptr;
    QSaveFile m_file;                // target of a GET with a save path
    QPointer<QNetworkReply> m_reply; // the running GET
    QByteArray m_buffer;             // bytes of a GET into memory
    bool m_isTooLarge = false;       // that GET brought or announced too much
    QString m_strSavePath;
    QString m_strUrl;                // for log lines
};
