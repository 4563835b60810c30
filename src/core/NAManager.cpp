/*
 * Carries one HTTP request to its outcome and then deletes itself. Request or UploadPng stores the
 * request's data in members, the transfer slots gather a GET's bytes in m_buffer or m_file, and
 * slot_reply_finished turns the result into the caller's signal. Failures before sending go
 * through failEarly instead. The members describe a single request, so a second start on the same
 * object would overwrite what the first still needs.
 */
#include "NAManager.h"

#include "OutsidePicture.h"
#include "RequestText.h"
#include "TransferTimeout.h"

#include <QDebug>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

NAManager::NAManager(QObject *parent)
    : QNetworkAccessManager(parent)
{
    setTransferTimeout(TransferTimeout::ms());
    // An aborted transfer finishes too, so timeouts and abandonTooLarge end in the same slot as
    // ordinary replies.
    connect(this, &QNetworkAccessManager::finished, this, &NAManager::slot_reply_finished);
}


void NAManager::Request(const QString &strUrl, const QString &strBody, int nMode,
                        void *pUserData, const QString &strSavePath)
{
    m_nMode = nMode;
    m_strBody = strBody;
    m_pUserData = pUserData;
    m_strUrl = strUrl;

    QNetworkRequest request{QUrl(strUrl, QUrl::TolerantMode)};
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));

    if (nMode == ModeFormPost) {
        // The prefix "service=...&method=...&params=" goes as it is; the JSON after it is
        // encoded byte by byte, so "&", "=" and non-ASCII text in values survive the form.
        const int jsonStart = strBody.indexOf(QLatin1Char('{'));
        // Without a "{" the whole body goes out unencoded.
        QByteArray payload = strBody.left(jsonStart < 0 ? strBody.size() : jsonStart).toUtf8();
        if (jsonStart >= 0)
            payload += UrlEncode(strBody.mid(jsonStart).toUtf8());
        post(request, payload);
    } else if (nMode == ModeGet) {
        startGet(request, strSavePath);
    } else {
        // A caller's mistake: nothing is sent and no reply will ever come.
        qWarning().noquote() << QStringLiteral("NAManager::Request:unknown mode:%1").arg(nMode);
        deleteLater();
    }
}

void NAManager::startGet(const QNetworkRequest &request, const QString &strSavePath)
{
    if (strSavePath.isEmpty()) {
        m_buffer.clear();
    } else {
        m_strSavePath = strSavePath;
        m_file.setFileName(strSavePath);
        // Opened before the GET starts, so an unwritable path costs no transfer and slot_readyRead
        // has an open file from the first bytes.
        if (!m_file.open(QIODevice::WriteOnly)) {
            failEarly(QStringLiteral("NAManager::Request:save path not writable:%1:%2")
                          .arg(strSavePath, m_file.errorString()));
            return;
        }
    }
    m_reply = get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &NAManager::slot_readyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &NAManager::slot_download_progress);
}

void NAManager::UploadPng(const QString &strUrl, const QString &strFilePath, void *pUserData)
{
    // m_nMode keeps its initial ModeFormPost, which makes slot_reply_finished and emitFailure
    // answer an upload with a JSON object.
    m_strBody = strFilePath;
    m_pUserData = pUserData;
    m_strUrl = strUrl;

    auto file = std::make_unique<QFile>(strFilePath);
    if (!file->open(QIODevice::ReadOnly)) {
        failEarly(QStringLiteral("NAManager::UploadPng:f->open == false:") + strFilePath);
        return;
    }

    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("image/png"));
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data;name=\"imgfile\";filename=\"%1\"").arg(FormDataQuoted(strFilePath)));
    part.setBodyDevice(file.get());

    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // The file is read while the upload runs, after this method has returned. It therefore belongs
    // to multiPart, and multiPart to the reply, so deleting the reply frees all three.
    file.release()->setParent(multiPart);
    multiPart->append(part);

    QNetworkReply *reply = post(QNetworkRequest{QUrl(strUrl, QUrl::TolerantMode)}, multiPart);
    multiPart->setParent(reply);
    connect(reply, &QNetworkReply::uploadProgress, this, &NAManager::slot_upload_progress);
}

void NAManager::slot_readyRead()
{
    // After an abandoned GET, late bytes must not fill the cleared buffer again.
    if (!m_reply || m_isTooLarge)
        return;
    const QByteArray bytes = m_reply->readAll();
    // Checked before appending, so m_buffer never grows past the limit: exactly 134217728 bytes
    // still pass, one more abandons the request. A GET into a file has no such limit.
    if (m_strSavePath.isEmpty() && m_buffer.size() + qint64(bytes.size()) > kMaxInMemoryBytes) {
        abandonTooLarge(m_buffer.size() + qint64(bytes.size()));
        return;
    }
    if (m_strSavePath.isEmpty())
        m_buffer += bytes;
    else
        m_file.write(bytes);  // a failed write makes the commit fail at the end
}

void NAManager::slot_upload_progress(qint64 bytesSent, qint64 bytesTotal)
{
    // Qt gives -1 for an unknown total, which is not passed on.
    if (bytesTotal > 0 && bytesSent <= bytesTotal)
        emit signal_upload_progress(bytesSent, bytesTotal);
}

void NAManager::abandonTooLarge(qint64 bytes)
{
    qWarning().noquote() << QStringLiteral("NAManager:%1:%2 bytes, more than %3 kept in memory; abandoned")
                                .arg(m_strUrl)
                                .arg(bytes)
                                .arg(kMaxInMemoryBytes);
    // Set before abort(), which can run slot_reply_finished before it returns; a later read or
    // progress signal then finds the flag and does not abandon twice.
    m_isTooLarge = true;
    m_buffer.clear();
    m_reply->abort();   // finishes as a failed request
}

void NAManager::slot_download_progress(qint64 bytesReceived, qint64 bytesTotal)
{
    // An announced length over the limit ends the GET at once, without waiting for that many bytes
    // to arrive.
    if (m_strSavePath.isEmpty() && bytesTotal > kMaxInMemoryBytes && m_reply && !m_isTooLarge) {
        abandonTooLarge(bytesTotal);
        return;
    }
    if (bytesTotal > 0 && bytesReceived <= bytesTotal)
        emit signal_download_progress(bytesReceived, bytesTotal);
}

void NAManager::slot_reply_finished(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        log(QStringLiteral(":reply->error():%1").arg(reply->error()));
        // Drops the partly written file and leaves the target as it was; without an open file it
        // does nothing.
        m_file.cancelWriting();
        emitFailure();
    } else if (m_nMode == ModeFormPost) {
        finishFormReply(reply);
    } else {
        slot_readyRead();  // whatever arrived after the last ready-read
        // Tested after the read above, because those last bytes can themselves pass the limit when
        // the reply has already finished without error.
        if (m_isTooLarge)
            emitFailure();
        else if (m_strSavePath.isEmpty())
            finishInMemory();
        else
            finishSavedFile();
    }
    // Both deletions wait for the event loop, since this slot runs inside a signal of the manager
    // about that reply.
    reply->deleteLater();
    deleteLater();
}

void NAManager::finishFormReply(QNetworkReply *reply)
{
    const QByteArray text = reply->readAll();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    // An empty body is a parse error as well, so the caller gets the empty object for it.
    if (parseError.error != QJsonParseError::NoError) {
        log(QStringLiteral(":%1:json_error.error:%2")
                .arg(MaskLogText(QString::fromUtf8(text)))
                .arg(parseError.error));
        emit signal_reply_finished(QJsonObject(), m_pUserData);
    } else if (!document.isObject()) {
        // An array is as useless to a reply slot as broken JSON; the caller still
        // needs its answer.
        log(QStringLiteral(":not object"));
        emit signal_reply_finished(QJsonObject(), m_pUserData);
    } else {
        emit signal_reply_finished(document.object(), m_pUserData);
    }
}

void NAManager::finishSavedFile()
{
    // Fails also when an earlier write failed. The caller then gets the null picture, not a path,
    // so a receiver of the path alone hears nothing of the failure.
    if (!m_file.commit()) {
        log(QStringLiteral(":save failed:%1").arg(m_file.errorString()));
        emit signal_reply_finished(QPixmap(), m_pUserData);
        return;
    }
    emit signal_reply_finished(m_strSavePath, m_pUserData);
}

void NAManager::finishInMemory()
{
    const QPixmap pixmap = OutsidePicture::fromData(m_buffer);
    if (pixmap.isNull())
        log(QStringLiteral(":pixmap.isNull()"));
    emit signal_reply_finished(pixmap, m_pUserData);
    // Sent even when the bytes are no picture, so other small files can be read this way. A failed
    // request never gets here, which lets a receiver tell it from an undecodable reply.
    emit signal_reply_finished(m_buffer, m_pUserData);
}

// For failures with no reply to wait for. The signal goes out before Request or UploadPng returns,
// so receivers must be connected before the start.
void NAManager::failEarly(const QString &logLine)
{
    qWarning().noquote() << logLine;
    emitFailure();
    deleteLater();
}

void NAManager::emitFailure()
{
    if (m_nMode == ModeFormPost)
        emit signal_reply_finished(QJsonObject(), m_pUserData);
    else
        emit signal_reply_finished(QPixmap(), m_pUserData);
}

void NAManager::log(const QString &what) const
{
    qDebug().noquote() << QStringLiteral("NAManager::slot_reply_finished:") + m_strUrl
                              + QLatin1Char(':') + MaskLogText(m_strBody) + what;
}
