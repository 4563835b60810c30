/*
 * Serves one upload or download per connection over framed TCP, with replies that a script can
 * delay or turn into errors. readFrom() splits the stream and handleFrame() passes each frame on
 * according to how far the connection's Transfer has come. A handler returns false for a breach of
 * the protocol, which readFrom() answers through fail(); a refusal it has already answered itself
 * counts as true. Uploads grow in a ".upload" file beside their target and are renamed at the end
 * frame. Replies that may be delayed go through later().
 */
#include "FakeFileServer.h"
#include "StoreFile.h"

#include "Frame.h"

#include "os/filenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Frame types of the file server protocol.
constexpr quint8 putFrame = 1;
constexpr quint8 getFrame = 2;
constexpr quint8 readyFrame = 3;
constexpr quint8 dataFrame = 4;
constexpr quint8 endFrame = 5;
constexpr quint8 doneFrame = 6;
constexpr quint8 errorFrame = 7;

// Sent when a name gives no path, or when a file cannot be created, opened or moved into place.
constexpr quint32 refusedCode = 3;
// Sent when the frames are malformed, out of order or do not match the announced size.
constexpr quint32 protocolErrorCode = 6;
constexpr int chunkBytes = 64 * 1024;

QByteArray frameBytes(quint8 type, const std::string &body)
{
    return QByteArray::fromStdString(tcpframe::encodeFrame(type, body));
}

std::string u64Body(quint64 value)
{
    std::string body;
    tcpframe::putU64(body, value);
    return body;
}

} // namespace

// State of one connection. It is shared so that a handler can go on using it after forget() has
// taken it out of the hash.
struct FakeFileServer::Transfer
{
    tcpframe::FrameSplitter splitter;
    Script script;
    // Set from an accepted put frame until the end frame; data and end frames are accepted only
    // while it is set.
    std::unique_ptr<QFile> upload; // the partial file of a running upload
    std::uint64_t size = 0;
    // Never exceeds size, and must equal it when the end frame comes.
    std::uint64_t received = 0;
    QString finalPath;
    quint32 destId = 0;
    quint32 ownerId = 0;
    QString name;
    bool isStarted = false;
    bool isFailed = false; // an error frame went out; the rest of the stream is ignored
};

FakeFileServer::FakeFileServer(const QString &storeFolder, QObject *parent)
    : QObject(parent), m_storeFolder(storeFolder)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeFileServer::acceptPending);
}

FakeFileServer::~FakeFileServer() = default;

bool FakeFileServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

QString FakeFileServer::storedPath(quint32 destId, quint32 ownerId, const QString &name) const
{
    // A name that os::bareFileName would change is turned down here rather than stored under a
    // different name.
    const std::string bare = os::bareFileName(name.toStdString());
    if (bare.empty() || bare != name.toStdString())
        return QString();
    return QStringLiteral("%1/%2/%3/%4").arg(m_storeFolder).arg(destId).arg(ownerId).arg(QString::fromStdString(bare));
}

void FakeFileServer::acceptPending()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // As children of this object the sockets are deleted by the QObject base, after its signal
        // connections are cut, so forget() does not run on a hash that is already destroyed.
        socket->setParent(this);
        auto transfer = std::make_shared<Transfer>();
        // Copied when the connection is accepted, so a later setScript() leaves this transfer as
        // it is.
        transfer->script = m_script;
        m_transfers.insert(socket, transfer);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    }
}

void FakeFileServer::forget(QTcpSocket *socket)
{
    const std::shared_ptr<Transfer> transfer = m_transfers.take(socket);
    if (!transfer)
        return;
    // Still set when the end frame never came or the upload failed midway; finishUpload() moves it
    // out.
    if (transfer->upload)
        QFile::remove(transfer->finalPath + ".upload"); // an unfinished upload leaves nothing behind
    socket->deleteLater();
}

void FakeFileServer::readFrom(QTcpSocket *socket)
{
    const std::shared_ptr<Transfer> transfer = m_transfers.value(socket);
    if (!transfer || transfer->isFailed) {
        // Read and dropped, so that ignored input does not pile up in the socket.
        socket->readAll();
        return;
    }
    const QByteArray bytes = socket->readAll();
    transfer->splitter.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    for (;;) {
        tcpframe::Frame frame;
        const tcpframe::FrameSplitter::Next next = transfer->splitter.next(frame);
        if (next == tcpframe::FrameSplitter::Next::NeedMore)
            return;
        if (next == tcpframe::FrameSplitter::Next::Malformed
            || !handleFrame(socket, *transfer, frame.type, QByteArray::fromStdString(frame.body))) {
            fail(socket, protocolErrorCode, 0);
            return;
        }
    }
}

bool FakeFileServer::handleFrame(QTcpSocket *socket, Transfer &transfer, quint8 type, const QByteArray &body)
{
    if (!transfer.isStarted && (type == putFrame || type == getFrame)) {
        // Set before the request is handled and never reset, so a second put or get on the same
        // connection is a protocol error.
        transfer.isStarted = true;
        return type == putFrame ? startUpload(socket, transfer, body) : startDownload(socket, transfer, body);
    }
    if (transfer.upload && type == dataFrame)
        return receiveData(transfer, body);
    if (transfer.upload && type == endFrame)
        return finishUpload(socket, transfer);
    return false;
}

bool FakeFileServer::startUpload(QTcpSocket *socket, Transfer &transfer, const QByteArray &body)
{
    const std::string bytes = body.toStdString();
    tcpframe::BodyReader reader(bytes);
    // Owner comes before destination here; a get frame has them the other way round.
    if (!reader.u32(transfer.ownerId) || !reader.u32(transfer.destId) || !reader.u64(transfer.size))
        return false;
    transfer.name = QString::fromStdString(os::bareFileName(reader.rest()));
    transfer.finalPath = storedPath(transfer.destId, transfer.ownerId, transfer.name);
    // A scripted failure is decided before the disk is touched, and its code wins over
    // refusedCode.
    if (transfer.script.failCode != 0 || transfer.finalPath.isEmpty()) {
        fail(socket, transfer.script.failCode != 0 ? transfer.script.failCode : refusedCode, transfer.script.answerDelayMs);
        return true;
    }
    // If the folder cannot be made, upload stays null and the check below refuses the request.
    if (StoreFile::makeFolder(QFileInfo(transfer.finalPath).path()))
        transfer.upload = StoreFile::createNew(transfer.finalPath + ".upload");
    if (!transfer.upload) {
        fail(socket, refusedCode, 0);
        return true;
    }
    later(socket, transfer.script.answerDelayMs, [](QTcpSocket *peer) { peer->write(frameBytes(readyFrame, {})); });
    return true;
}

bool FakeFileServer::receiveData(Transfer &transfer, const QByteArray &body)
{
    // With 100 bytes announced and 90 received, a body of 10 passes and one of 11 is rejected
    // before anything is written.
    if (transfer.received + static_cast<std::uint64_t>(body.size()) > transfer.size)
        return false;
    transfer.received += static_cast<std::uint64_t>(body.size());
    return transfer.upload->write(body) == body.size();
}

bool FakeFileServer::finishUpload(QTcpSocket *socket, Transfer &transfer)
{
    if (transfer.received != transfer.size)
        return false;
    // Moving the file out ends the upload stage, so further data frames are rejected.
    std::unique_ptr<QFile> upload = std::move(transfer.upload);
    // Closing flushes the buffered bytes, which must be in the file before it takes its final
    // name.
    upload->close();
    if (!StoreFile::replace(transfer.finalPath + ".upload", transfer.finalPath)) {
        QFile::remove(transfer.finalPath + ".upload");
        fail(socket, refusedCode, 0);
        return true;
    }
    const quint32 destId = transfer.destId;
    const quint32 ownerId = transfer.ownerId;
    const QString name = transfer.name;
    // The file is already in place; the delay holds back only the done frame and the signal. The
    // values are captured by copy because the transfer may be gone by then.
    later(socket, transfer.script.finishDelayMs, [this, destId, ownerId, name](QTcpSocket *peer) {
        peer->write(frameBytes(doneFrame, {}));
        emit uploadStored(destId, ownerId, name);
    });
    return true;
}

bool FakeFileServer::startDownload(QTcpSocket *socket, Transfer &transfer, const QByteArray &body)
{
    const std::string bytes = body.toStdString();
    tcpframe::BodyReader reader(bytes);
    quint32 userId = 0;
    // The user id is read only to reach the fields behind it.
    if (!reader.u32(userId) || !reader.u32(transfer.destId) || !reader.u32(transfer.ownerId))
        return false;
    const QString path = storedPath(transfer.destId, transfer.ownerId,
                                    QString::fromStdString(os::bareFileName(reader.rest())));
    QFile file(path);
    // The file is opened last, so a scripted failure or an empty path never gets that far.
    if (transfer.script.failCode != 0 || path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        fail(socket, transfer.script.failCode != 0 ? transfer.script.failCode : refusedCode, transfer.script.answerDelayMs);
        return true;
    }
    // Read whole, so a delayed answer sends the content as it was at the request, even if the file
    // is replaced meanwhile.
    const QByteArray content = file.readAll();
    const Script script = transfer.script;
    later(socket, script.answerDelayMs, [this, content, script](QTcpSocket *peer) { sendFile(peer, content, script); });
    return true;
}

void FakeFileServer::sendFile(QTcpSocket *socket, const QByteArray &content, const Script &script)
{
    // An announced size alters only the ready frame; the data sent is still the whole content.
    const quint64 size = script.announcedSize > 0 ? script.announcedSize : static_cast<quint64>(content.size());
    socket->write(frameBytes(readyFrame, u64Body(size)));
    // With a finish delay the first chunk leaves now and the rest later: a transfer
    // that has begun but ends late.
    const int firstChunk = script.finishDelayMs > 0 ? qMin(content.size() / 2, chunkBytes) : 0;
    // With a finish delay, 200000 bytes send 65536 now, then 65536, 65536 and 3392 later; 10 bytes
    // are split 5 and 5.
    if (firstChunk > 0)
        socket->write(frameBytes(dataFrame, content.left(firstChunk).toStdString()));
    later(socket, script.finishDelayMs, [content, firstChunk](QTcpSocket *peer) {
        for (int offset = firstChunk; offset < content.size(); offset += chunkBytes)
            peer->write(frameBytes(dataFrame, content.mid(offset, chunkBytes).toStdString()));
        peer->write(frameBytes(endFrame, {}));
    });
}

void FakeFileServer::fail(QTcpSocket *socket, quint32 code, int delayMs)
{
    // Marked at once rather than after the delay, so that input arriving in between is ignored.
    if (const std::shared_ptr<Transfer> transfer = m_transfers.value(socket))
        transfer->isFailed = true;
    later(socket, delayMs, [code](QTcpSocket *peer) {
        std::string body;
        tcpframe::putU32(body, code);
        peer->write(frameBytes(errorFrame, body));
        peer->disconnectFromHost(); // after the error frame; forget() follows on disconnected
    });
}

// Without a delay the action runs before this returns. Otherwise it waits on a timer and is
// dropped if the socket has been deleted by then.
void FakeFileServer::later(QTcpSocket *socket, int delayMs, std::function<void(QTcpSocket *)> action)
{
    if (delayMs <= 0) {
        action(socket);
        return;
    }
    QPointer<QTcpSocket> target(socket);
    QTimer::singleShot(delayMs, this, [target, action] {
        if (target)
            action(target);
    });
}
