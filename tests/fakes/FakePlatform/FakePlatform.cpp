/*
 * Serves an HTTP API, uploads and downloads from tables in memory. Each accepted socket gets a
 * connection object that calls back into answer(), which picks a branch by HTTP method and path.
 * Well-formed API, upload and stored-file requests become a FakeRequest that is recorded and
 * matched with queued scripts ahead of the normal answer; pages added by addGetRoute() bypass
 * both. Handlers, scripts and files can be added while the server runs, as they are looked up for
 * each request. Key words must be set before an API request can reach its handler.
 */
#include "FakePlatform.h"

#include "FakeHttpConnection.h"
#include "FormBody.h"
#include "HttpRequest.h"
#include "MultipartForm.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {

// Routes and scripts share this key, for example "cs/friendChat/queryList", so a script meets the
// same request as the route.
QString routeKey(const QString &pathWord, const QString &service, const QString &method)
{
    return pathWord + QLatin1Char('/') + service + QLatin1Char('/') + method;
}

const QString kUploadPath = QStringLiteral("/uds/upload");

} // namespace

FakePlatform::FakePlatform(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the loop runs until the queue
        // gives null.
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            new FakeHttpConnection(socket, [this](const HttpRequest &request) {
                return answer(request);
            }, this);
    });
}

bool FakePlatform::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

quint16 FakePlatform::port() const
{
    return m_server.serverPort();
}

QString FakePlatform::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void FakePlatform::setSignKeyWords(const QHash<QString, QString> &keyWordByPathWord)
{
    m_keyWords = keyWordByPathWord;
}

// A second route with the same key replaces the first, so a caller that wants to hand requests on
// must fetch the old handler with route() beforehand.
void FakePlatform::addRoute(const QString &pathWord, const QString &service,
                            const QString &method, Handler handler)
{
    m_routes.insert(routeKey(pathWord, service, method), std::move(handler));
}

FakePlatform::Handler FakePlatform::route(const QString &pathWord, const QString &service,
                                         const QString &method) const
{
    return m_routes.value(routeKey(pathWord, service, method));
}

void FakePlatform::addGetRoute(const QString &path, GetHandler handler)
{
    m_getRoutes.insert(path, std::move(handler));
}

// Scripts for one key queue up and are used in the order added. One with a negative count stays at
// the front, so scripts added after it are not reached.
void FakePlatform::script(const QString &pathWord, const QString &service,
                          const QString &method, const FakeReply &reply, int times)
{
    m_scripts[routeKey(pathWord, service, method)].append(Script{reply, times});
}

void FakePlatform::storeFile(const QString &storedPath, const QByteArray &bytes)
{
    m_files.insert(storedPath, bytes);
}

void FakePlatform::publishSoftware(const QString &version, const QString &storedPath,
                                   const QByteArray &installer, const QByteArray &signature)
{
    storeFile(storedPath, installer);
    // isNull() differs from isEmpty(): an empty but non-null signature is stored as an empty file.
    if (!signature.isNull())
        storeFile(storedPath + QStringLiteral(".sig"), signature);
    addRoute(QStringLiteral("svs"), QStringLiteral("software"), QStringLiteral("getSoftwareVersionsTop"),
             [this, version, storedPath](const QJsonObject &) {
                 // Built when the request comes, because the port is known only once the server
                 // listens. storedPath needs its leading slash, as the parts are joined without
                 // one: "/soft/a.exe" ends up as "/uds/upload/soft/a.exe" after the host.
                 const QString url = QStringLiteral("http://%1%2%3").arg(hostAndPort(), kUploadPath, storedPath);
                 const QJsonObject row{{"svVersion", version}, {"svUrl", url}};
                 return okReply(QJsonObject{{"rows", QJsonArray{row}}, {"totalPages", 1}});
             });
}

QJsonObject FakePlatform::okReply(const QJsonValue &body)
{
    return QJsonObject{{"code", 0}, {"msg", ""}, {"body", body}};
}

QJsonObject FakePlatform::errorReply(const QString &message, int code)
{
    return QJsonObject{{"code", code}, {"msg", message}, {"body", QJsonObject()}};
}

FakeReply FakePlatform::answer(const HttpRequest &request)
{
    // The query is cut off before percent-decoding, so an encoded question mark (%3F) stays part
    // of the path.
    const int queryStart = request.target.indexOf('?');
    const QByteArray rawPath = queryStart < 0 ? request.target : request.target.left(queryStart);
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));

    static const QRegularExpression apiPath(QStringLiteral("^/([a-z]+)/sys/execute$"));
    const QRegularExpressionMatch api = apiPath.match(path);
    if (request.method == "POST" && api.hasMatch())
        return answerApi(api.captured(1), request);
    if (request.method == "POST" && path == kUploadPath)
        return answerUpload(request);
    // Checked before the stored files, so a page wins over a file under the same path.
    if (request.method == "GET" && m_getRoutes.contains(path)) {
        const QByteArray query = queryStart < 0 ? QByteArray() : request.target.mid(queryStart + 1);
        return m_getRoutes.value(path)(QUrlQuery(QString::fromUtf8(query)));
    }
    // mid() keeps the slash after the prefix: "/uds/upload/img/1.png" looks up "/img/1.png", the
    // form newStoredPath() hands out.
    if (request.method == "GET" && path.startsWith(kUploadPath + QLatin1Char('/')))
        return answerStoredFile(path.mid(kUploadPath.size()), request);
    // Files stored under a path of their own, as the platform's file host serves them.
    if (request.method == "GET" && m_files.contains(path))
        return answerStoredFile(path, request);
    return FakeReply::status(404);
}

FakeReply FakePlatform::answerApi(const QString &pathWord, const HttpRequest &request)
{
    const QHash<QString, QString> form = FormBody::decode(request.body);
    const QJsonDocument params =
        QJsonDocument::fromJson(form.value(QStringLiteral("params")).toUtf8());
    FakeRequest recorded;
    recorded.pathWord = pathWord;
    recorded.service = form.value(QStringLiteral("service"));
    recorded.method = form.value(QStringLiteral("method"));
    recorded.params = params.object();
    recorded.contentType = request.header("content-type");
    recorded.rawBody = request.body;
    // Such a request is turned away before record(), so it is not listed and raises no signal.
    if (recorded.service.isEmpty() || recorded.method.isEmpty() || !params.isObject())
        return FakeReply::status(400);
    recorded.isSignValid = isSignValid(pathWord, recorded);
    record(recorded);

    FakeReply scripted;
    // Stands before the sign check, so a script also answers a wrongly signed request and is used
    // up by it.
    if (takeScript(recorded, scripted))
        return scripted;
    if (!recorded.isSignValid)
        return FakeReply::json(errorReply(QStringLiteral("签名错误"), 401));
    // A copy of the handler, so it may replace its own route through addRoute() while it runs.
    const Handler handler =
        m_routes.value(routeKey(pathWord, recorded.service, recorded.method));
    if (!handler) {
        return FakeReply::json(errorReply(
            QStringLiteral("unknown request %1/%2/%3").arg(pathWord, recorded.service, recorded.method),
            404));
    }
    return FakeReply::json(handler(recorded.params));
}

FakeReply FakePlatform::answerUpload(const HttpRequest &request)
{
    QList<MultipartForm::Part> parts;
    const QByteArray contentType = request.header("content-type");
    if (!MultipartForm::parse(request.body, MultipartForm::boundaryOf(contentType), parts))
        return FakeReply::status(400);

    // Points into parts, so that list must stay unchanged until the file's bytes are stored. The
    // first part with the name is taken and later ones are ignored.
    const MultipartForm::Part *file = nullptr;
    for (const MultipartForm::Part &part : parts) {
        if (part.name == QLatin1String("imgfile")) {
            file = &part;
            break;
        }
    }
    FakeRequest recorded;
    recorded.pathWord = QStringLiteral("uds");
    recorded.service = QStringLiteral("upload");
    recorded.method = QStringLiteral("POST");
    recorded.isSignValid = true;  // uploads carry no sign
    recorded.contentType = contentType;
    recorded.rawBody = request.body;
    if (file) {
        recorded.params.insert(QStringLiteral("filename"), file->fileName);
        recorded.params.insert(QStringLiteral("contentType"), QString::fromLatin1(file->contentType));
    }

    // The request is recorded whole, stored path included, before anybody hears of it.
    FakeReply scripted;
    // Unlike in answerApi(), the script is taken before recording, because it decides whether the
    // file is stored: a scripted upload keeps nothing and its record has no storedPath.
    const bool isScripted = takeScript(recorded, scripted);
    QString storedPath;
    if (!isScripted && file) {
        storedPath = newStoredPath(file->fileName);
        m_files.insert(storedPath, file->bytes);
        recorded.params.insert(QStringLiteral("storedPath"), storedPath);
    }
    record(recorded);
    if (isScripted)
        return scripted;
    if (!file)
        return FakeReply::json(QJsonObject{{"msg", "缺少文件"}, {"filename", ""}});
    return FakeReply::json(QJsonObject{{"msg", ""}, {"filename", storedPath}});
}

FakeReply FakePlatform::answerStoredFile(const QString &storedPath, const HttpRequest &request)
{
    FakeRequest recorded;
    recorded.pathWord = QStringLiteral("uds");
    recorded.service = QStringLiteral("upload");
    recorded.method = QStringLiteral("GET");
    recorded.params.insert(QStringLiteral("path"), storedPath);
    recorded.isSignValid = true;
    recorded.rawBody = request.body;
    // Recorded before the lookup, so a request for an unknown path shows up too.
    record(recorded);

    FakeReply scripted;
    if (takeScript(recorded, scripted))
        return scripted;
    const auto file = m_files.constFind(storedPath);
    if (file == m_files.constEnd())
        return FakeReply::status(404);
    const bool isPng = storedPath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    return FakeReply::file(*file, isPng ? QByteArrayLiteral("image/png") : QByteArrayLiteral("application/octet-stream"),
                           request.header("range"));
}

void FakePlatform::record(const FakeRequest &request)
{
    if (m_keepsRequests)
        m_requests.append(request);
    emit requestReceived(request);
}

bool FakePlatform::takeScript(const FakeRequest &request, FakeReply &scripted)
{
    auto scripts = m_scripts.find(routeKey(request.pathWord, request.service, request.method));
    if (scripts == m_scripts.end() || scripts->isEmpty())
        return false;
    // A reference, so the count in the queue itself goes down; the reply is copied out first
    // because removeFirst() ends the reference. With times 2 the first use leaves 1, and the
    // second reaches 0 and removes the script.
    Script &next = scripts->first();
    scripted = next.reply;
    if (next.timesLeft > 0 && --next.timesLeft == 0)
        scripts->removeFirst();
    return true;
}

// rms course/getFcsServer carries no parameter and is signed over "key=" and the key word.
static bool isSignedOverKeyWord(const QString &pathWord, const FakeRequest &request)
{
    return pathWord == QLatin1String("rms") && request.service == QLatin1String("course")
        && request.method == QLatin1String("getFcsServer");
}

bool FakePlatform::isSignValid(const QString &pathWord, const FakeRequest &request) const
{
    const QJsonObject &params = request.params;
    // A path word without a key word fails here, before any text is built.
    const auto keyWord = m_keyWords.constFind(pathWord);
    if (keyWord == m_keyWords.constEnd())
        return false;

    // Written apart from the client's signing on purpose: a shared slip would pass.
    QMap<QString, QString> sorted;
    // The map puts the keys in order, and values that are not strings count as empty text:
    // {"b":"2","a":1} with key word K gives "a=&b=2&key=K".
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it.key() != QLatin1String("sign"))
            sorted.insert(it.key(), it.value().isString() ? it.value().toString() : QString());
    }
    // Nothing but the sign signs the empty text; only the conversion-server request has
    // its own text, "key=<key word>".
    QString text;
    for (auto it = sorted.cbegin(); it != sorted.cend(); ++it)
        text += it.key() + QLatin1Char('=') + it.value() + QLatin1Char('&');
    if (!sorted.isEmpty() || isSignedOverKeyWord(pathWord, request))
        text += QStringLiteral("key=") + *keyWord;
    const QByteArray expected =
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper();
    // The digest is upper-case hex and the comparison minds case, so a lower-case sign fails. A
    // missing sign reads as empty text and fails as well.
    return params.value(QStringLiteral("sign")).toString().toLatin1() == expected;
}

// Backslashes are turned first so that QFileInfo finds the last name of a Windows path:
// C:\pics\Cat.PNG as the first upload becomes "/img/1.png". A name without a suffix, or with one
// longer than five characters, gets "bin". The running number keeps uploads of the same name
// apart.
QString FakePlatform::newStoredPath(const QString &fileName)
{
    // The sender's name never becomes part of the path: only a short plain suffix does.
    static const QRegularExpression plainSuffix(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
    QString suffix = QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).suffix();
    if (!plainSuffix.match(suffix).hasMatch())
        suffix = QStringLiteral("bin");
    return QStringLiteral("/img/%1.%2").arg(++m_storedCount).arg(suffix.toLower());
}
