#pragma once

#include "FrameSplitter.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>

class QFile;
class QTcpSocket;

// The platform's file server as outside/filecourier speaks to it (README there), on
// 127.0.0.1, keeping files in a folder: <store>/<destination>/<owner>/<name>. A script
// delays or fails the transfers that start after it was set. Runs on the thread that
// owns it; tests drive it through the event loop.
class FakeFileServer : public QObject
{
    Q_OBJECT
public:
    struct Script
    {
        int answerDelayMs = 0; // before ready (or the error frame)
        int finishDelayMs = 0; // upload: before done; download: between the first chunk and the rest
        quint32 failCode = 0;  // answer every request with this error code (0: serve it)
        quint64 announcedSize = 0; // download: the size the ready frame names (0: the file's)
    };

    explicit FakeFileServer(const QString &storeFolder, QObject *parent = nullptr);
    ~FakeFileServer() override;

    // Port 0: one the system picks. False when the port cannot be bound.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    void setScript(const Script &script) { m_script = script; }

    // Where the file (destination, owner, name) lies or would lie in the store; empty
    // for a name that is no safe file name.
    QString storedPath(quint32 destId, quint32 ownerId, const QString &name) const;

signals:
    void uploadStored(quint32 destId, quint32 ownerId, QString name);

private:
    struct Transfer;

    void acceptPending();
    void readFrom(QTcpSocket *socket);
    bool handleFrame(QTcpSocket *socket, Transfer &transfer, quint8 type, const QByteArray &body);
    bool startUpload(QTcpSocket *socket, Transfer &transfer, const QByteArray &body);
    bool startDownload(QTcpSocket *socket, Transfer &transfer, const QByteArray &body);
    bool receiveData(Transfer &transfer, const QByteArray &body);
    bool finishUpload(QTcpSocket *socket, Transfer &transfer);
    void sendFile(QTcpSocket *socket, const QByteArray &content, const Script &script);
    void later(QTcpSocket *socket, int delayMs, std::function<void(QTcpSocket *)> action);
    void fail(QTcpSocket *socket, quint32 code, int delayMs);
    void forget(QTcpSocket *socket);

    QString m_storeFolder;
    QTcpServer m_server;
    QHash<QTcpSocket *, std::shared_ptr<Transfer>> m_transfers;
    Script m_script;
};
