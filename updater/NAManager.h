#pragma once

#include <QJsonObject>
#include <QNetworkAccessManager>

class QNetworkReply;

// The updater's HTTP client: one object per request, created without a parent. It
// delivers exactly one signal_NReply_finished and then deletes itself with its reply.
class NAManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    enum Mode {
        ModePostJson = 0, // POST the body, the reply arrives as a JSON object
        ModeGetBytes = 1, // GET the URL, the reply arrives as bytes with progress
    };

    explicit NAManager(QObject *parent = nullptr);

    // Sends the one request of this object. A mode other than the two above sends
    // nothing and the object goes away without a signal.
    void Request(const QString &url, const QString &body, int mode);

    // ModeGetBytes: a reply that announces or brings more than maxBytes is abandoned as
    // failed, so a server cannot fill the memory; call before Request.
    void setMaxBytes(qint64 maxBytes) { m_maxBytes = maxBytes; }

signals:
    void downloadProgress(qint64 received, qint64 total);
    // ModeGetBytes: the body, or a null array on any transport or HTTP error.
    void signal_NReply_finished(const QByteArray &bytes);
    // ModePostJson: the reply object, or an empty one for an error or a reply that is
    // no JSON object.
    void signal_NReply_finished(const QJsonObject &reply);

private slots:
    void slot_NReply_finished(QNetworkReply *reply);

private:
    void checkSize(QNetworkReply *reply, qint64 received, qint64 total);

    int m_mode = -1;
    qint64 m_maxBytes = -1;   // below 0: no limit
};
