/*
 * Takes one document per client connection over framed TCP, turns a PDF into PNG pages and streams
 * them back. Bytes go from readFrom() through the connection's splitter to handleFrame(), which
 * expects a job frame, then data frames, then an end frame. The end frame runs convert() on the
 * spot, so the answer is queued before the next frame is looked at. Each socket has its own
 * Connection, which lives from acceptPending() to forget(), while finished jobs gather in m_jobs
 * for the owner to read.
 */
#include "FakeConvertServer/FakeConvertServer.h"

#include "Frame.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QImage>
#include <QTcpSocket>

#include <poppler-qt5.h>

#include <memory>

namespace {

namespace frame {
constexpr quint8 job = 1;
constexpr quint8 ready = 3;
constexpr quint8 data = 4;
constexpr quint8 end = 5;
constexpr quint8 error = 7;
constexpr quint8 progress = 8;
constexpr quint8 page = 9;
constexpr quint8 complete = 10;
} // namespace frame

constexpr int kChunkBytes = 64 * 1024;
// Bounds the size a job may announce. Data frames cannot go past the announced size, so it bounds
// the buffered document too.
constexpr qint64 kMaxDocumentBytes = 64 * 1024 * 1024;
constexpr double kPointsPerInch = 72.0;

QByteArray u32(quint32 value)
{
    std::string out;
    tcpframe::putU32(out, value);
    return QByteArray::fromStdString(out);
}

QByteArray u64(quint64 value)
{
    std::string out;
    tcpframe::putU64(out, value);
    return QByteArray::fromStdString(out);
}

} // namespace

// Progress of one client. hasJob and isDone only ever go from false to true, and they decide which
// frames are still accepted.
struct FakeConvertServer::Connection
{
    tcpframe::FrameSplitter splitter;
    bool hasJob = false;
    bool isDone = false;
    quint64 size = 0;
    Job job;
    QByteArray document;
};

FakeConvertServer::FakeConvertServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeConvertServer::acceptPending);
}

FakeConvertServer::~FakeConvertServer()
{
    // The hash holds plain pointers, so the state of clients still connected has to be freed here.
    qDeleteAll(m_connections);
}

// Port 0 lets the system pick a free port, which port() then reports.
bool FakeConvertServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void FakeConvertServer::acceptPending()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // The state goes in before the signals are connected, because readFrom() ignores a socket
        // without an entry.
        m_connections.insert(socket, new Connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    }
}

void FakeConvertServer::forget(QTcpSocket *socket)
{
    delete m_connections.take(socket);
    // Deferred, because this runs inside a signal of the socket itself.
    socket->deleteLater();
}

void FakeConvertServer::readFrom(QTcpSocket *socket)
{
    Connection *connection = m_connections.value(socket);
    if (!connection)
        return;
    const QByteArray bytes = socket->readAll();
    connection->splitter.append(bytes.constData(), std::size_t(bytes.size()));
    tcpframe::Frame frame;
    // One read can bring several frames or only part of one; the splitter keeps the remainder for
    // the next call.
    for (;;) {
        const auto next = connection->splitter.next(frame);
        if (next == tcpframe::FrameSplitter::Next::NeedMore)
            return;
        if (next == tcpframe::FrameSplitter::Next::Malformed || connection->isDone
            || !handleFrame(socket, *connection, frame.type, QByteArray::fromStdString(frame.body))) {
            // A broken frame order gets no error frame, only a closed connection.
            socket->disconnectFromHost();
            return;
        }
    }
}

// Returns false for a frame that does not fit the current stage, which makes readFrom() close the
// connection.
bool FakeConvertServer::handleFrame(QTcpSocket *socket, Connection &connection, quint8 type, const QByteArray &body)
{
    if (!connection.hasJob) {
        const std::string raw = body.toStdString();
        tcpframe::BodyReader reader(raw);
        std::uint64_t size = 0;
        // The body holds the two ids, the document size and then the name, which takes whatever is
        // left. They must be read in this order.
        if (type != frame::job || !reader.u32(connection.job.uiId) || !reader.u32(connection.job.roomId)
            || !reader.u64(size) || size > quint64(kMaxDocumentBytes))
            return false;
        connection.size = size;
        connection.job.documentName = QString::fromStdString(reader.rest());
        connection.hasJob = true;
        sendFrame(socket, frame::ready, QByteArray());
        return true;
    }
    // Checked before appending: with 10 bytes announced and 8 held, a body of 2 is taken and one
    // of 3 is rejected.
    if (type == frame::data && quint64(connection.document.size() + body.size()) <= connection.size) {
        connection.document += body;
        return true;
    }
    if (type == frame::end && quint64(connection.document.size()) == connection.size) {
        connection.isDone = true;
        convert(socket, connection);
        return true;
    }
    return false;
}

void FakeConvertServer::convert(QTcpSocket *socket, Connection &connection)
{
    Job job = connection.job;
    const QString suffix = QFileInfo(job.documentName).suffix().toLower();
    if (suffix != QLatin1String("pdf"))
        refuse(socket, job, kUnsupportedType);
    else
        sendPages(socket, job, connection.document);
    // Added before the signal, so a slot already finds the job in jobs(). Refused jobs are listed
    // and signalled as well.
    m_jobs.append(job);
    emit jobFinished();
}

void FakeConvertServer::sendPages(QTcpSocket *socket, Job &job, const QByteArray &document)
{
    sendFrame(socket, frame::progress, u32(1) + u32(2));
    const QList<QByteArray> pages = renderPdf(document);
    if (pages.isEmpty())
        return refuse(socket, job, kConversionFailed);
    sendFrame(socket, frame::progress, u32(2) + u32(2));
    // The same bytes give the same page names, whatever the document is called.
    const QString base = QString::fromLatin1(QCryptographicHash::hash(document, QCryptographicHash::Md5).toHex().left(12));
    for (int index = 0; index < pages.size(); ++index) {
        QString name = QStringLiteral("%1-%2.png").arg(base).arg(index + 1);
        if (index == 0 && !m_firstPageName.isEmpty())
            name = m_firstPageName;
        job.pageNames.append(name);
        const QByteArray &png = pages.at(index);
        sendFrame(socket, frame::page, u32(quint32(index + 1)) + u32(quint32(pages.size())) + u64(quint64(png.size()))
                                           + name.toUtf8());
        // A PNG of 150000 bytes leaves as frames of 65536, 65536 and 18928 bytes.
        for (int at = 0; at < png.size(); at += kChunkBytes)
            sendFrame(socket, frame::data, png.mid(at, kChunkBytes));
        sendFrame(socket, frame::end, QByteArray());
    }
    sendFrame(socket, frame::complete, QByteArray());
}

// All or nothing: one page that cannot be rendered discards the pages before it.
QList<QByteArray> FakeConvertServer::renderPdf(const QByteArray &pdf)
{
    QList<QByteArray> pages;
    std::unique_ptr<Poppler::Document> document(Poppler::Document::loadFromData(pdf));
    if (!document || document->isLocked())
        return pages;
    for (int index = 0; index < document->numPages(); ++index) {
        std::unique_ptr<Poppler::Page> page(document->page(index));
        const double widthPoints = page ? page->pageSizeF().width() : 0.0;
        if (widthPoints <= 0.0)
            return {};
        // Page sizes are in points, so a page 612 points wide is rendered at about 150.6 dpi to
        // come out 1280 pixels wide.
        const double dpi = kPageWidth * kPointsPerInch / widthPoints;
        QImage image = page->renderToImage(dpi, dpi);
        if (image.isNull())
            return {};
        // Rounding in the renderer can miss the width slightly; scaling makes it exact.
        if (image.width() != kPageWidth)
            image = image.scaledToWidth(kPageWidth, Qt::SmoothTransformation);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pages.append(png);
    }
    return pages;
}

void FakeConvertServer::refuse(QTcpSocket *socket, Job &job, quint32 code)
{
    job.errorCode = code;
    sendFrame(socket, frame::error, u32(code));
    // Qt sends what is already written before it closes, so the error frame still goes out.
    socket->disconnectFromHost();
}

void FakeConvertServer::sendFrame(QTcpSocket *socket, quint8 type, const QByteArray &body)
{
    socket->write(QByteArray::fromStdString(tcpframe::encodeFrame(type, body.toStdString())));
}
