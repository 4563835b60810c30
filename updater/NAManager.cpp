#include "NAManager.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
// A stalled transfer is abandoned after this long without data, so a silent server
// never keeps the updater running for ever.
constexpr int transferTimeoutMs = 60 * 1000;
}

NAManager::NAManager(QObject *parent) : QNetworkAccessManager(parent)
{
    connect(this, &QNetworkAccessManager::finished, this, &NAManager::slot_NReply_finished);
}

void NAManager::Request(const QString &url, const QString &body, int mode)
{
    m_mode = mode;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(transferTimeoutMs);

    if (mode == ModePostJson) {
        // The platform's version service takes the JSON part as it stands, unencoded.
        post(request, body.toUtf8());
    } else if (mode == ModeGetBytes) {
        QNetworkReply *reply = get(request);
        connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
            checkSize(reply, received, total);
        });
        connect(reply, &QNetworkReply::downloadProgress, this, &NAManager::downloadProgress);
    } else {
        deleteLater();
    }
}

void NAManager::checkSize(QNetworkReply *reply, qint64 received, qint64 total)
{
    if (m_maxBytes < 0 || (received <= m_maxBytes && total <= m_maxBytes))
        return;
    qWarning("KuvoUpdate: %s is larger than %lld bytes; download abandoned", qPrintable(reply->url().toString()),
             static_cast<long long>(m_maxBytes));
    reply->abort();
}

void NAManager::slot_NReply_finished(QNetworkReply *reply)
{
    // A null array is the failure mark, so an empty body that did arrive stays non-null.
    QByteArray bytes;
    if (reply->error() == QNetworkReply::NoError) {
        bytes = reply->readAll();
        if (bytes.isNull())
            bytes = QByteArray("", 0);
    }
    reply->deleteLater();
    deleteLater();

    if (m_mode == ModeGetBytes) {
        emit signal_NReply_finished(bytes);
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    emit signal_NReply_finished(document.isObject() ? document.object() : QJsonObject());
}
