#pragma once

#include "FrameSplitter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// The document-conversion server as outside/docconvert speaks to it (README there), on
// 127.0.0.1. A PDF becomes one PNG 1280 pixels wide per page, named "<base>-<n>.png"
// from 1 with a base made from the document's bytes. Presentations and word-processor
// documents need an office suite, which this machine lacks: they are refused with code
// 7, as is any other type; a PDF that cannot be read is refused with 8. Runs on the
// thread that owns it; tests drive it through the event loop.
class FakeConvertServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPageWidth = 1280;
    static constexpr quint32 kUnsupportedType = 7;
    static constexpr quint32 kConversionFailed = 8;

    struct Job
    {
        quint32 uiId = 0;
        quint32 roomId = 0;
        QString documentName;
        QStringList pageNames;  // empty when the document was refused
        quint32 errorCode = 0;
    };

    explicit FakeConvertServer(QObject *parent = nullptr);
    ~FakeConvertServer() override;

    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    QList<Job> jobs() const { return m_jobs; }
    // Every job from now on names its first page `name` (for testing what a client does
    // with names that are not bare); empty: the usual names.
    void setFirstPageName(const QString &name) { m_firstPageName = name; }

    // The pages of a PDF as PNG files, in order; empty when it cannot be read.
    static QList<QByteArray> renderPdf(const QByteArray &pdf);

signals:
    void jobFinished();

private:
    struct Connection;

    void acceptPending();
    void readFrom(QTcpSocket *socket);
    bool handleFrame(QTcpSocket *socket, Connection &connection, quint8 type, const QByteArray &body);
    void convert(QTcpSocket *socket, Connection &connection);
    void sendPages(QTcpSocket *socket, Job &job, const QByteArray &document);
    void sendFrame(QTcpSocket *socket, quint8 type, const QByteArray &body);
    void refuse(QTcpSocket *socket, Job &job, quint32 code);
    void forget(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QTcpSocket *, Connection *> m_connections;
    QList<Job> m_jobs;
    QString m_firstPageName;
};
