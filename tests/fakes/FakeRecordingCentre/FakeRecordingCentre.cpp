/*
 * Plays a recording centre on two local TCP ports: one speaks a framed protocol for live pictures
 * and uploads, the other serves the latest picture of a running stream over HTTP. readFrom() cuts
 * the incoming bytes into frames and handleFrame() passes them on; a false result makes readFrom()
 * answer with malformedCode and close. A hello must come first, and an upload runs as a record
 * frame, data frames and an end frame. Each connection's state sits in its Session, while live
 * streams and pictures are shared by both ports.
 */
#include "FakeRecordingCentre.h"

#include "FakeFileServer/StoreFile.h"

#include "FakePlatform/FakeHttpConnection.h"

#include "Frame.h"
#include "FrameSplitter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpSocket>

namespace {

// Frame types and error codes of the recording centre protocol.
constexpr quint8 helloFrame = 1;
constexpr quint8 welcomeFrame = 2;
constexpr quint8 liveStartFrame = 3;
constexpr quint8 livePictureFrame = 4;
constexpr quint8 liveStopFrame = 5;
constexpr quint8 recordFrame = 6;
constexpr quint8 dataFrame = 7;
constexpr quint8 endFrame = 8;
constexpr quint8 storedFrame = 9;
constexpr quint8 errorFrame = 10;
constexpr quint8 pingFrame = 11;
constexpr quint8 pongFrame = 12;

constexpr quint32 notStoredCode = 2;
constexpr quint32 malformedCode = 3;

const QString watchPathPrefix = QStringLiteral("/live/");

std::string u32Body(quint32 value)
{
    std::string body;
    tcpframe::putU32(body, value);
    return body;
}

// Reads a 16-bit count, then per field a 16-bit key length, the key, a 32-bit value length and the
// value. A short body gives false, with the fields read so far left in the list. Repeated keys are
// all kept; field() returns the first.
bool readFields(tcpframe::BodyReader &reader, QList<QPair<QString, QString>> &fields)
{
    std::uint16_t count = 0;
    if (!reader.u16(count))
        return false;
    for (int i = 0; i < count; ++i) {
        std::uint16_t keyLength = 0;
        std::uint32_t valueLength = 0;
        std::string key;
        std::string value;
        if (!reader.u16(keyLength) || !reader.bytes(keyLength, key) || !reader.u32(valueLength)
            || !reader.bytes(valueLength, value))
            return false;
        fields.append({QString::fromStdString(key), QString::fromStdString(value)});
    }
    return true;
}

} // namespace

// State of one connection, held by shared_ptr so that a frame handler can finish after forget()
// has taken it out of m_sessions.
struct FakeRecordingCentre::Session
{
    // Keeps the start of a frame whose rest has not arrived, as one read may end anywhere in a
    // frame.
    tcpframe::FrameSplitter splitter;
    bool isJoined = false;
    // Set by fail(); from then on incoming bytes are read and dropped.
    bool isFailed = false;
    QString stream; // the live stream this connection pushes, empty when none
    // Room and user come from the hello and stay; the rest is set anew for each upload.
    StoredRecording recording;
    std::unique_ptr<QFile> upload; // the partial file of a running upload
    qint64 received = 0;
};

QString FakeRecordingCentre::StoredRecording::field(const QString &key) const
{
    for (const auto &entry : fields) {
        if (entry.first == key)
            return entry.second;
    }
    return QString();
}

FakeRecordingCentre::FakeRecordingCentre(const QString &storeFolder, QObject *parent)
    : QObject(parent), m_storeFolder(storeFolder), m_server(this), m_watchServer(this)
{
    // Queued connections need the type registered to carry the argument of recordingStored.
    qRegisterMetaType<FakeRecordingCentre::StoredRecording>();
    connect(&m_server, &QTcpServer::newConnection, this, &FakeRecordingCentre::acceptPending);
    connect(&m_watchServer, &QTcpServer::newConnection, this, &FakeRecordingCentre::acceptWatchers);
}

FakeRecordingCentre::~FakeRecordingCentre() = default;

bool FakeRecordingCentre::listen(quint16 port, quint16 watchPort)
{
    // Port 0 lets Qt choose a free port; the addresses below are built from port() and
    // watchPort().
    return m_server.listen(QHostAddress::LocalHost, port) && m_watchServer.listen(QHostAddress::LocalHost, watchPort);
}

QString FakeRecordingCentre::pushAddress(const QString &stream, const QString &key) const
{
    // The two-argument arg() fills both places in one pass, so a "%3" inside the stream name is
    // not replaced by the key.
    return QStringLiteral("rtmp://127.0.0.1:%1/live/%2?%3").arg(port()).arg(stream, key);
}

QString FakeRecordingCentre::watchAddress(const QString &stream) const
{
    return QStringLiteral("http://127.0.0.1:%1%2%3").arg(watchPort()).arg(watchPathPrefix, stream);
}

void FakeRecordingCentre::dropAll()
{
    // A copy of the keys, because abort() emits disconnected at once and forget() then removes the
    // entry from m_sessions.
    const QList<QTcpSocket *> sockets = m_sessions.keys();
    for (QTcpSocket *socket : sockets)
        socket->abort();
}

void FakeRecordingCentre::acceptPending()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Takes the socket over from the server; forget() deletes it once it has disconnected.
        socket->setParent(this);
        m_sessions.insert(socket, std::make_shared<Session>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    }
}

// The watch address shows the stream's latest picture while the broadcast runs; a viewer
// reloads it. A finished broadcast is gone from there.
void FakeRecordingCentre::acceptWatchers()
{
    while (QTcpSocket *socket = m_watchServer.nextPendingConnection()) {
        new FakeHttpConnection(socket, [this](const HttpRequest &request) {
            const QString path = QString::fromUtf8(request.target).section('?', 0, 0);
            const QString stream = path.startsWith(watchPathPrefix) ? path.mid(watchPathPrefix.size()) : QString();
            // m_latestPictures may still hold a stopped broadcast's last picture, so m_liveStreams
            // decides whether it is shown. An empty name is never live, as startLive() refuses it.
            const QByteArray picture = m_liveStreams.contains(stream) ? m_latestPictures.value(stream) : QByteArray();
            if (request.method != "GET" || picture.isEmpty())
                return FakeReply::status(404);
            return FakeReply::raw(picture, QByteArrayLiteral("image/jpeg"));
        }, this);
    }
}

void FakeRecordingCentre::forget(QTcpSocket *socket)
{
    const std::shared_ptr<Session> session = m_sessions.take(socket);
    if (!session)
        return;
    if (session->upload)
        QFile::remove(session->recording.path + ".upload"); // an unfinished upload leaves nothing behind
    m_liveStreams.remove(session->stream); // a broadcast whose pusher went away has ended
    // Deleted later, not here, because this runs inside the socket's own signal and readFrom() may
    // still be using it.
    socket->deleteLater();
}

void FakeRecordingCentre::readFrom(QTcpSocket *socket)
{
    // This copy keeps the Session alive through the loop even if a handler aborts the socket and
    // forget() runs.
    const std::shared_ptr<Session> session = m_sessions.value(socket);
    const QByteArray bytes = socket->readAll();
    if (!session || session->isFailed)
        return;
    session->splitter.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    for (;;) {
        tcpframe::Frame frame;
        const tcpframe::FrameSplitter::Next next = session->splitter.next(frame);
        if (next == tcpframe::FrameSplitter::Next::NeedMore)
            return;
        if (next == tcpframe::FrameSplitter::Next::Malformed || !handleFrame(socket, *session, frame.type, frame.body)) {
            fail(socket, malformedCode);
            return;
        }
        // A handler may have failed the session or aborted the socket and still returned true;
        // frames left in the splitter are then ignored.
        if (session->isFailed || socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

// False means a frame that breaks the protocol. A handler that has already called fail() returns
// true instead, or a second error frame would follow. A repeated hello has no case below and is
// refused.
bool FakeRecordingCentre::handleFrame(QTcpSocket *socket, Session &session, quint8 type, const std::string &body)
{
    if (!session.isJoined)
        return type == helloFrame && join(socket, session, body);
    switch (type) {
    case liveStartFrame:
        return startLive(session, body);
    case livePictureFrame:
        if (session.stream.isEmpty() || body.empty())
            return false;
        m_latestPictures.insert(session.stream, QByteArray::fromStdString(body));
        emit livePictureArrived(session.stream);
        return true;
    // A stop with an empty body is accepted even when no stream runs; liveStopped is then not
    // emitted.
    case liveStopFrame:
        if (!session.stream.isEmpty()) {
            m_liveStreams.remove(session.stream);
            emit liveStopped(session.stream);
        }
        session.stream.clear();
        return body.empty();
    case recordFrame:
        return !session.upload && startUpload(session, body);
    case dataFrame:
        return session.upload && receiveData(session, body);
    case endFrame:
        return session.upload && finishUpload(socket, session);
    case pingFrame:
        send(socket, pongFrame, {});
        emit pinged();
        return true;
    default:
        return false;
    }
}

bool FakeRecordingCentre::join(QTcpSocket *socket, Session &session, const std::string &body)
{
    tcpframe::BodyReader reader(body);
    // Both ids and nothing after them: left-over bytes make the hello invalid.
    if (!reader.u32(session.recording.roomId) || !reader.u32(session.recording.userId) || reader.left() != 0)
        return false;
    if (m_script.joinErrorCode != 0) {
        fail(socket, m_script.joinErrorCode);
        return true;
    }
    session.isJoined = true;
    send(socket, welcomeFrame, {});
    emit joined(session.recording.roomId, session.recording.userId);
    return true;
}

// The body is a 16-bit name length, the name, then the key up to the end: 4, "demo", "abc" gives
// stream "demo" with key "abc".
bool FakeRecordingCentre::startLive(Session &session, const std::string &body)
{
    tcpframe::BodyReader reader(body);
    std::uint16_t nameLength = 0;
    std::string name;
    if (!reader.u16(nameLength) || !reader.bytes(nameLength, name) || name.empty())
        return false;
    session.stream = QString::fromStdString(name);
    m_streamKeys.insert(session.stream, QString::fromStdString(reader.rest()));
    m_liveStreams.insert(session.stream);
    m_latestPictures.remove(session.stream); // nothing of an earlier broadcast shows
    emit liveStarted(session.stream);
    return true;
}

bool FakeRecordingCentre::startUpload(Session &session, const std::string &body)
{
    tcpframe::BodyReader reader(body);
    std::uint64_t size = 0;
    // readFields() appends, so the fields of an earlier upload on this connection must go first.
    session.recording.fields.clear();
    if (!reader.u64(size) || !readFields(reader, session.recording.fields))
        return false;
    session.recording.fileName = QString::fromStdString(reader.rest());
    session.recording.size = static_cast<qint64>(size);
    // Used up even if the upload later fails, so the next one gets another id and path.
    session.recording.id = m_nextId++;
    session.recording.path = QStringLiteral("%1/%2/%3.vqmr").arg(m_storeFolder).arg(session.recording.userId)
                                 .arg(session.recording.id);
    session.received = 0;
    // If the folder cannot be made, upload stays null, as handleFrame() calls this only with no
    // upload running, and the result is false.
    if (StoreFile::makeFolder(QFileInfo(session.recording.path).path()))
        session.upload = StoreFile::createNew(session.recording.path + ".upload");
    return session.upload != nullptr;
}

bool FakeRecordingCentre::receiveData(Session &session, const std::string &body)
{
    session.received += static_cast<qint64>(body.size());
    // The size is compared before writing: with 10 announced and 8 received, a frame of 4 makes 12
    // and is refused unwritten.
    return session.received <= session.recording.size
           && session.upload->write(body.data(), static_cast<qint64>(body.size())) == static_cast<qint64>(body.size());
}

bool FakeRecordingCentre::finishUpload(QTcpSocket *socket, Session &session)
{
    // Catches too few bytes; too many were already refused in receiveData().
    if (session.received != session.recording.size)
        return false;
    if (m_script.dropsUploads || m_script.uploadErrorCode != 0) {
        QFile::remove(session.recording.path + ".upload"); // a refused upload leaves nothing behind
        // Reset before abort(), which runs forget() at once: a null upload tells it that nothing
        // is left to remove.
        session.upload.reset();
    }
    // Dropping goes first, so an error code set beside it is not sent.
    if (m_script.dropsUploads) {
        socket->abort();
        return true;
    }
    if (m_script.uploadErrorCode != 0) {
        fail(socket, m_script.uploadErrorCode);
        return true;
    }
    store(socket, session);
    return true;
}

void FakeRecordingCentre::store(QTcpSocket *socket, Session &session)
{
    // Moving the file out leaves session.upload null, so a further record frame on this connection
    // is accepted.
    std::unique_ptr<QFile> upload = std::move(session.upload);
    // Closing writes out QFile's buffered bytes before the file takes its final name.
    upload->close();
    if (!StoreFile::replace(session.recording.path + ".upload", session.recording.path)) {
        QFile::remove(session.recording.path + ".upload");
        fail(socket, notStoredCode);
        return;
    }
    m_stored.append(session.recording);
    send(socket, storedFrame, u32Body(session.recording.id));
    // Emitted last, so a directly connected slot runs with the recording in m_stored and the
    // answer already handed to the socket.
    emit recordingStored(session.recording);
}

void FakeRecordingCentre::send(QTcpSocket *socket, quint8 type, const std::string &body)
{
    socket->write(QByteArray::fromStdString(tcpframe::encodeFrame(type, body)));
}

void FakeRecordingCentre::fail(QTcpSocket *socket, quint32 code)
{
    // Stops readFrom() from handling further frames, including those that arrive while the socket
    // is still closing.
    if (const std::shared_ptr<Session> session = m_sessions.value(socket))
        session->isFailed = true;
    send(socket, errorFrame, u32Body(code));
    socket->disconnectFromHost(); // after the error frame; forget() follows on disconnected
}
