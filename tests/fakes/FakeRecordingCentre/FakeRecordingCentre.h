#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTcpServer>

#include <memory>

class QTcpSocket;

// The platform's recording centre as outside/mediahub speaks to it (README there), on
// 127.0.0.1: it accepts rooms and users, keeps the latest live picture of every stream
// and shows it over HTTP at the stream's watch address, and stores uploaded recordings
// in a folder as <store>/<user>/<id>.vqmr. A script refuses or drops. Runs on the
// thread that owns it; tests drive it through the event loop. Its servers are its
// children, so it may be moved to a thread of its own once listening.
class FakeRecordingCentre : public QObject
{
    Q_OBJECT
public:
    struct Script
    {
        quint32 joinErrorCode = 0;   // answer hello with this error (0: welcome)
        quint32 uploadErrorCode = 0; // answer an upload's end with this error (0: store it)
        bool dropsUploads = false;   // close the connection when an upload's end comes
    };

    struct StoredRecording
    {
        quint32 id = 0;
        quint32 roomId = 0;
        quint32 userId = 0;
        QList<QPair<QString, QString>> fields; // in the order sent
        QString fileName;                       // the name the client sent
        QString path;                           // where the file lies in the store
        qint64 size = 0;

        QString field(const QString &key) const;
    };

    explicit FakeRecordingCentre(const QString &storeFolder, QObject *parent = nullptr);
    ~FakeRecordingCentre() override;

    // Port 0: one the system picks. False when a port cannot be bound.
    bool listen(quint16 port = 0, quint16 watchPort = 0);
    quint16 port() const { return m_server.serverPort(); }
    quint16 watchPort() const { return m_watchServer.serverPort(); }
    void setScript(const Script &script) { m_script = script; }

    // The addresses the platform hands out for a stream: the push address carries the key.
    QString pushAddress(const QString &stream, const QString &key) const;
    QString watchAddress(const QString &stream) const;

    QList<StoredRecording> storedRecordings() const { return m_stored; }
    QByteArray latestPicture(const QString &stream) const { return m_latestPictures.value(stream); }
    // The key the stream was started with; empty when it never started.
    QString streamKey(const QString &stream) const { return m_streamKeys.value(stream); }
    int connectionCount() const { return m_sessions.size(); }
    // Closes every connection now: a centre that goes away.
    void dropAll();

signals:
    void joined(quint32 roomId, quint32 userId);
    void liveStarted(QString stream);
    void livePictureArrived(QString stream);
    void liveStopped(QString stream);
    void pinged();  // a ping came; its pong is on its way
    void recordingStored(FakeRecordingCentre::StoredRecording recording);

private:
    struct Session;

    void acceptPending();
    void acceptWatchers();
    void readFrom(QTcpSocket *socket);
    bool handleFrame(QTcpSocket *socket, Session &session, quint8 type, const std::string &body);
    bool join(QTcpSocket *socket, Session &session, const std::string &body);
    bool startLive(Session &session, const std::string &body);
    bool startUpload(Session &session, const std::string &body);
    bool receiveData(Session &session, const std::string &body);
    bool finishUpload(QTcpSocket *socket, Session &session);
    void store(QTcpSocket *socket, Session &session);
    void send(QTcpSocket *socket, quint8 type, const std::string &body);
    void fail(QTcpSocket *socket, quint32 code);
    void forget(QTcpSocket *socket);

    QString m_storeFolder;
    QTcpServer m_server;
    QTcpServer m_watchServer;
    QHash<QTcpSocket *, std::shared_ptr<Session>> m_sessions;
    QHash<QString, QByteArray> m_latestPictures;
    QSet<QString> m_liveStreams;   // the broadcasts running now
    QHash<QString, QString> m_streamKeys;
    QList<StoredRecording> m_stored;
    Script m_script;
    quint32 m_nextId = 1;
};

Q_DECLARE_METATYPE(FakeRecordingCentre::StoredRecording)
