/*
 * Sends requests through NAManager to a FakePlatform and checks what comes back by signal and what
 * arrived at the platform. A network test first scripts or stores the reply, then starts one
 * request through run(), which records the signals in a Delivery and waits until the manager has
 * deleted itself; the checks follow on the finished record. init() gives each test a new platform,
 * cleared settings and server addresses that point at that platform, so the order of the tests
 * does not matter. The progress test needs no request and calls the manager's slots directly.
 */
#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/PlatformApi.h"
#include "core/TransferTimeout.h"

#include "FakePlatform/FakePlatform.h"
#include "SmallPng.h"
#include "TestMain.h"

#include <limits>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QPointer>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

// Test columns carry their values as Qt meta-types, so FakeReply must be declared as one before
// addColumn and QFETCH use it.
Q_DECLARE_METATYPE(FakeReply)

namespace {

// Everything a NAManager delivered, in order, so a test sees both which signals came
// and which came first.
struct Delivery
{
    QStringList order;  // "object", "pixmap", "bytes", "path"
    QJsonObject object;
    QPixmap pixmap;
    QByteArray bytes;
    QString path;
    QByteArray fileAtPathSignal;  // the saved file as it was when its path arrived
    // The pointer given with the request, as the object, pixmap or path signal brought it back.
    // The bytes signal does not set it, so after a download into memory it is the one from the
    // pixmap signal.
    void *userData = nullptr;
};

// A message handler is a plain function and can capture nothing, so the lines it collects have to
// be global. They stay from one row to the next until a test clears them.
QStringList g_logLines;

void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_logLines << message;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker tells a file that is not there from an empty one, which would both read as no
    // bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // A failed QVERIFY marks the test as failed but returns only from this helper. The bytes are
    // on disk once `file` goes out of scope, so callers may read the file right after the call.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestNAManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void formReplyReachesCallerOnce_data();
    void formReplyReachesCallerOnce();
    void transportErrorWhenNobodyListens();
    void postsEncodedBodySignedWithConfiguredWord_data();
    void postsEncodedBodySignedWithConfiguredWord();
    void uploadSendsWholePathAsFileName_data();
    void uploadSendsWholePathAsFileName();
    void uploadOfUnreadableFileFails();
    void getIntoMemory_data();
    void getIntoMemory();
    void getIntoMemoryAbandonsWhatNoFileReaches();
    void getToFile_data();
    void getToFile();
    void progressOnlyWithKnownTotal_data();
    void progressOnlyWithKnownTotal();
    void logLinesMaskSecrets_data();
    void logLinesMaskSecrets();

private:
    // Connects every reply signal of the manager to `delivery`, runs `start`, and waits
    // until the manager has deleted itself.
    template<typename Start>
    void run(Delivery &delivery, Start start);
    QString loginBody() const;

    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<QSettings> m_settings;
    QTemporaryDir m_dir;
    int m_marker = 0;  // its address is the user pointer handed through
};

void TestNAManager::init()
{
    m_settings = std::make_unique<QSettings>(m_dir.filePath("config.ini"), QSettings::IniFormat);
    // The tests share one config.ini in m_dir. Without clear(), the key word "zz" that one row
    // stores would still sign the requests of the tests after it.
    m_settings->clear();
    g_pSettings = m_settings.get();
    m_platform = std::make_unique<FakePlatform>();
    QVERIFY(m_platform->listen());
    m_platform->setSignKeyWords(PlatformApi::signKeyWords());
    // One platform plays both servers: the services such as "aas" and the stored files, which are
    // scripted under "uds".
    g_strServerIp = m_platform->hostAndPort();
    g_strUdsServerIp = m_platform->hostAndPort();
    // Long above a reply's trip on a loaded machine, short enough for a test to wait.
    TransferTimeout::setMs(3000);
}

template<typename Start>
void TestNAManager::run(Delivery &delivery, Start start)
{
    // The manager is created with new because it deletes itself after its request. The QPointer
    // turns null at that moment, which is how the end is noticed.
    auto *manager = new NAManager;
    QPointer<NAManager> alive(manager);
    // signal_reply_finished has four overloads, so each connection picks its own by the argument
    // types. The lambdas hold `delivery` by reference, so the caller's record has to outlive the
    // manager.
    connect(manager, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished),
            [&](QJsonObject object, void *userData) {
                delivery.order << "object";
                delivery.object = object;
                delivery.userData = userData;
            });
    connect(manager, QOverload<QPixmap, void *>::of(&NAManager::signal_reply_finished),
            [&](QPixmap pixmap, void *userData) {
                delivery.order << "pixmap";
                delivery.pixmap = pixmap;
                delivery.userData = userData;
            });
    connect(manager, QOverload<QByteArray, void *>::of(&NAManager::signal_reply_finished),
            [&](QByteArray bytes, void *) {
                delivery.order << "bytes";
                delivery.bytes = bytes;
            });
    connect(manager, QOverload<QString, void *>::of(&NAManager::signal_reply_finished),
            [&](QString path, void *userData) {
                delivery.order << "path";
                delivery.path = path;
                // The lambda runs inside the emit, so the file is read at the moment its path is
                // announced. Reading it after run() could not show a file that was announced
                // before it was complete.
                delivery.fileAtPathSignal = readFile(path);
                delivery.userData = userData;
            });
    // Comes after the connections, so that a signal sent from within the call is recorded too.
    start(manager);
    // The 10 seconds have to stay above the 3 seconds set as transfer time-out in init(), or the
    // "never answered" row would fail here before its request ends.
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 10000);
}

QString TestNAManager::loginBody() const
{
    // The values are chosen to show missing escapes: a bare "&" in the password would start a new
    // form field, "%31" would be decoded to "1", and the Chinese address needs several bytes per
    // character.
    const QJsonObject params{{"address", QStringLiteral("未知")}, {"username", "13800000000"},
                             {"password", "p&w%31 x"}, {"source", "1"}, {"flag", "5"}};
    return PlatformApi::signedBody("aas", "user", "login", params);
}

void TestNAManager::formReplyReachesCallerOnce_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QJsonObject>("delivered");

    const QJsonObject object{{"code", 0}, {"msg", ""}, {"body", QJsonObject{{"uiId", 7}}}};
    QTest::newRow("object") << FakeReply::json(object) << object;
    // From here on, a reply that is not a JSON object, or no reply at all, has to reach the caller
    // as one empty object. The caller gets a signal in each case and never waits in vain.
    QTest::newRow("array") << FakeReply::raw("[1,2]") << QJsonObject();
    QTest::newRow("scalar") << FakeReply::raw("42") << QJsonObject();
    QTest::newRow("invalid JSON") << FakeReply::raw("{\"code\":") << QJsonObject();
    QTest::newRow("empty reply") << FakeReply::raw("") << QJsonObject();
    QTest::newRow("HTTP error status") << FakeReply::status(500) << QJsonObject();
    QTest::newRow("closed without answer") << FakeReply::closeConnection() << QJsonObject();
    QTest::newRow("late object") << FakeReply::json(object).delayed(200) << object;
    // A stalled server: the time-out ends the request as one that got no answer.
    QTest::newRow("never answered") << FakeReply::never() << QJsonObject();
}

void TestNAManager::formReplyReachesCallerOnce()
{
    QFETCH(FakeReply, reply);
    QFETCH(QJsonObject, delivered);
    // A closed connection may be retried by the network stack: script every try.
    m_platform->script("aas", "user", "login", reply, -1);

    Delivery delivery;
    run(delivery, [&](NAManager *manager) {
        manager->Request(PlatformApi::serviceUrl("aas"), loginBody(), NAManager::ModeFormPost,
                         &m_marker, QString());
    });
    QCOMPARE(delivery.order, QStringList{"object"});
    QCOMPARE(delivery.object, delivered);
    QCOMPARE(delivery.userData, static_cast<void *>(&m_marker));
}

void TestNAManager::transportErrorWhenNobodyListens()
{
    // The probe takes a free port and gives it up again, which yields an address at which nothing
    // listens.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    // Read before close(), because a server that no longer listens reports port 0.
    g_strServerIp = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();

    Delivery delivery;
    run(delivery, [&](NAManager *manager) {
        manager->Request(PlatformApi::serviceUrl("rms"), loginBody(), NAManager::ModeFormPost,
                         &m_marker, QString());
    });
    QCOMPARE(delivery.order, QStringList{"object"});
    QVERIFY(delivery.object.isEmpty());
    QCOMPARE(delivery.userData, static_cast<void *>(&m_marker));
}

void TestNAManager::postsEncodedBodySignedWithConfiguredWord_data()
{
    QTest::addColumn<QString>("clientKeyWord");  // empty: the built-in one
    QTest::addColumn<bool>("isSignValid");

    QTest::newRow("built-in key word") << QString() << true;
    QTest::newRow("client configured another word") << QString("zz") << false;
}

void TestNAManager::postsEncodedBodySignedWithConfiguredWord()
{
    QFETCH(QString, clientKeyWord);
    QFETCH(bool, isSignValid);
    // Only the client changes its word. The platform got its words in init(), before this setting
    // was written, so the two sides sign differently and the platform finds the sign wrong.
    if (!clientKeyWord.isEmpty())
        m_settings->setValue(PlatformApi::signKeyWordSetting("aas"), clientKeyWord);
    const QJsonObject answer = FakePlatform::okReply(QJsonObject{{"uiId", 9}});
    m_platform->addRoute("aas", "user", "login", [&](const QJsonObject &) { return answer; });

    Delivery delivery;
    run(delivery, [&](NAManager *manager) {
        manager->Request(PlatformApi::serviceUrl("aas"), loginBody(), NAManager::ModeFormPost,
                         nullptr, QString());
    });

    QCOMPARE(m_platform->requests().size(), 1);
    const FakeRequest request = m_platform->requests().first();
    QCOMPARE(request.contentType, QByteArray("application/x-www-form-urlencoded"));
    // The prefix goes as it is; from the brace on every byte but the unreserved ones is
    // escaped, Chinese as one escape per UTF-8 byte and the blank never as "+".
    QVERIFY(request.rawBody.startsWith("service=user&method=login&params=%7B%22"));
    // This is the piece ":" with its quotes, followed by the address: "%22%3A%22", then E6 9C AA
    // for the first character, E7 9F A5 for the second, and the closing quote.
    QVERIFY(request.rawBody.contains("%22%3A%22%E6%9C%AA%E7%9F%A5%22"));
    // In "p&w%31 x" the "&" becomes "%26", the "%" becomes "%25" and the blank "%20". So "%31"
    // travels as "%2531" and is decoded to "%31" again, not to "1".
    QVERIFY(request.rawBody.contains("p%26w%2531%20x"));
    QCOMPARE(request.params.value("address").toString(), QStringLiteral("未知"));
    QCOMPARE(request.params.value("password").toString(), QStringLiteral("p&w%31 x"));
    QCOMPARE(request.isSignValid, isSignValid);
    // The platform answers a wrong sign with a text in "msg", while a good reply leaves it empty,
    // so the caller can see the refusal as well.
    QCOMPARE(delivery.object.value("msg").toString().isEmpty(), isSignValid);
    if (isSignValid)
        QCOMPARE(delivery.object, answer);
}

void TestNAManager::uploadSendsWholePathAsFileName_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("sentName");   // the folder as the header carries it
    QTest::newRow("blank and Chinese") << QStringLiteral("头像 1") << QStringLiteral("头像 1");
    // The name stands between quotes in the header, so a quote inside it would end it early and
    // has to go as "%22". In the next row ";" and "=" stay as they are, since between the outer
    // quotes they have no meaning of their own.
    QTest::newRow("quote") << QStringLiteral("a\"b") << QStringLiteral("a%22b");
    QTest::newRow("quote, then a parameter") << QStringLiteral("x\";name=\"other")
                                             << QStringLiteral("x%22;name=%22other");
    // A bare line end would begin a new header line. As "%0D%0A" it stays part of the name, and
    // the blank and the colon after it need no escape.
    QTest::newRow("line end") << QStringLiteral("a\r\nX-Evil: 1") << QStringLiteral("a%0D%0AX-Evil: 1");
}

void TestNAManager::uploadSendsWholePathAsFileName()
{
    QFETCH(QString, folderName);
    QFETCH(QString, sentName);
    QTemporaryDir files;
    const QString folder = files.filePath(QStringLiteral("upload_tmp/") + folderName);
    // The folder is created under its real, unescaped name, so these rows need a file system that
    // accepts quotes and line ends in names.
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/head.png";
    writeFile(path, smallPngBytes());

    Delivery uploaded;
    run(uploaded, [&](NAManager *manager) {
        manager->UploadPng(PlatformApi::uploadUrl(), path, &m_marker);
    });
    QCOMPARE(uploaded.order, QStringList{"object"});
    QCOMPARE(uploaded.userData, static_cast<void *>(&m_marker));
    QCOMPARE(uploaded.object.value("msg").toString(), QString());
    const QString storedPath = uploaded.object.value("filename").toString();
    QVERIFY(storedPath.startsWith('/'));

    const FakeRequest request = m_platform->requests().first();
    // The name sent is the whole local path, not just "head.png", and it differs from the real
    // path only by the escapes in the folder.
    QCOMPARE(request.params.value("filename").toString(), files.filePath("upload_tmp/" + sentName + "/head.png"));
    QCOMPARE(request.params.value("contentType").toString(), QString("image/png"));
    QCOMPARE(m_platform->storedFile(storedPath), smallPngBytes());
}

// The file is missing, so the upload has to fail before anything is sent: the caller still gets
// its one empty object with the user pointer, and the platform sees no request.
void TestNAManager::uploadOfUnreadableFileFails()
{
    Delivery delivery;
    run(delivery, [&](NAManager *manager) {
        manager->UploadPng(PlatformApi::uploadUrl(), m_dir.filePath("missing.png"), &m_marker);
    });
    QCOMPARE(delivery.order, QStringList{"object"});
    QVERIFY(delivery.object.isEmpty());
    QVERIFY(m_platform->requests().isEmpty());
}

void TestNAManager::getIntoMemory_data()
{
    QTest::addColumn<QByteArray>("stored");  // empty: nothing stored, the server says 404
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("isPicture");

    QTest::newRow("picture") << smallPngBytes() << QStringList{"pixmap", "bytes"} << true;
    // A finished download sends the pixmap first and the bytes second, even when the pixmap is
    // null because the bytes are no picture. A failed one sends only a null pixmap, so the bytes
    // signal is what tells the two apart.
    QTest::newRow("bytes that are no picture")
        << QByteArray("plain text") << QStringList{"pixmap", "bytes"} << false;
    QTest::newRow("missing file") << QByteArray() << QStringList{"pixmap"} << false;
}

void TestNAManager::getIntoMemory()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, order);
    QFETCH(bool, isPicture);
    if (!stored.isEmpty())
        m_platform->storeFile("/img/a.png", stored);

    Delivery delivery;
    run(delivery, [&](NAManager *manager) {
        manager->Request(PlatformApi::storedFileUrl("/img/a.png"), QString(), NAManager::ModeGet,
                         &m_marker, QString());
    });
    QCOMPARE(delivery.order, order);
    QCOMPARE(!delivery.pixmap.isNull(), isPicture);
    // Holds for the missing file as well: no bytes signal comes, so delivery.bytes stays as empty
    // as `stored`.
    QCOMPARE(delivery.bytes, stored);
    QCOMPARE(delivery.userData, static_cast<void *>(&m_marker));
}

void TestNAManager::getIntoMemoryAbandonsWhatNoFileReaches()
{
    // A picture announced at 2 GiB: the reply is given up as a failure on the
    // announcement, and nothing of it reaches the caller.
    FakeReply huge = FakeReply::raw(smallPngBytes(), "image/png");
    // The announced length is 2147483647 bytes, far above the limit of 134217728 (128 * 1024 *
    // 1024) in the expected warning, while the body itself is only the small PNG.
    huge.announcedLength = std::numeric_limits<int>::max();
    m_platform->storeFile("/img/huge.png", smallPngBytes());
    m_platform->script("uds", "upload", "GET", huge);
    // Has to be set before the request runs. It also makes the warning compulsory: QtTest fails
    // the test if no such message comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("bytes, more than 134217728 kept in memory; abandoned"));

    Delivery delivery;
    run(delivery, [&](NAManager *manager) {
        manager->Request(PlatformApi::storedFileUrl("/img/huge.png"), QString(), NAManager::ModeGet, &m_marker,
                         QString());
    });
    QCOMPARE(delivery.order, QStringList{"pixmap"});
    QVERIFY(delivery.pixmap.isNull());
    QCOMPARE(delivery.userData, static_cast<void *>(&m_marker));
}

void TestNAManager::getToFile_data()
{
    QTest::addColumn<QByteArray>("cached");  // the file before; empty: none
    QTest::addColumn<bool>("hasFolder");
    QTest::addColumn<FakeReply>("fault");    // status 0: none, the stored file is served
    // With a save path, exactly one signal tells the outcome: "path" when the file was written, or
    // "pixmap" with a null picture when it was not. The bytes signal does not come in this mode.
    QTest::addColumn<QString>("signal");

    const FakeReply none = FakeReply::status(0);
    QTest::newRow("new file") << QByteArray() << true << none << "path";
    QTest::newRow("replaces a cached copy") << QByteArray("old") << true << none << "path";
    QTest::newRow("error status keeps the cached copy")
        << QByteArray("old") << true << FakeReply::status(404) << "pixmap";
    // Part of the body arrives before the connection drops: the part must not land.
    QTest::newRow("cut-off transfer keeps the cached copy")
        << QByteArray("old") << true << FakeReply::cutOff(smallPngBytes().left(20)) << "pixmap";
    QTest::newRow("cut-off transfer leaves no file")
        << QByteArray() << true << FakeReply::cutOff(smallPngBytes().left(20)) << "pixmap";
    QTest::newRow("folder missing") << QByteArray() << false << none << "pixmap";
}

void TestNAManager::getToFile()
{
    QFETCH(QByteArray, cached);
    QFETCH(bool, hasFolder);
    QFETCH(FakeReply, fault);
    QFETCH(QString, signal);
    const QByteArray content = smallPngBytes();
    m_platform->storeFile("/img/b.png", content);
    // The fault is scripted for every try, because the network stack may repeat a request whose
    // connection dropped. A second try would otherwise get the stored file and the row would end
    // in "path".
    if (fault.httpStatus != 0)
        m_platform->script("uds", "upload", "GET", fault, -1);

    QTemporaryDir files;
    const QString folder = hasFolder ? files.path() : files.filePath("absent");
    const QString savePath = folder + "/b.png";
    if (!cached.isEmpty())
        writeFile(savePath, cached);

    Delivery delivery;
    run(delivery, [&](NAManager *manager) {
        manager->Request(PlatformApi::storedFileUrl("/img/b.png"), QString(), NAManager::ModeGet,
                         &m_marker, savePath);
    });
    QCOMPARE(delivery.order, QStringList{signal});
    QCOMPARE(delivery.userData, static_cast<void *>(&m_marker));
    if (signal == "path") {
        QCOMPARE(delivery.path, savePath);
        QCOMPARE(delivery.fileAtPathSignal, content);  // complete when announced
    } else {
        QVERIFY(delivery.pixmap.isNull());
        QCOMPARE(readFile(savePath), cached.isEmpty() ? QByteArray("<missing>") : cached);
    }
    // Without the target folder the request fails before it is sent, and the folder is not there
    // to be listed below.
    if (!hasFolder) {
        QVERIFY(m_platform->requests().isEmpty());
        return;
    }
    // No half-written copy is left beside the target.
    const bool hasTarget = signal == "path" || !cached.isEmpty();
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             hasTarget ? QStringList{"b.png"} : QStringList());
}

void TestNAManager::progressOnlyWithKnownTotal_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    // Progress is passed on when the total is above 0 and `done` does not exceed it: 5 of 10 and
    // 10 of 10 are, 11 of 10 is not. Qt reports a total of -1 when the size is unknown, and no
    // percentage can be formed from that or from 0.
    QTest::addColumn<bool>("isPassedOn");

    QTest::newRow("unknown total") << qint64(10) << qint64(-1) << false;
    QTest::newRow("zero total") << qint64(0) << qint64(0) << false;
    QTest::newRow("part way") << qint64(5) << qint64(10) << true;
    QTest::newRow("complete") << qint64(10) << qint64(10) << true;
    QTest::newRow("more than the total") << qint64(11) << qint64(10) << false;
}

void TestNAManager::progressOnlyWithKnownTotal()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(bool, isPassedOn);

    // Lives on the stack, unlike the one in run(): no request is started here, so there is no
    // reply after which it would delete itself.
    NAManager manager;
    QSignalSpy uploads(&manager, &NAManager::signal_upload_progress);
    QSignalSpy downloads(&manager, &NAManager::signal_download_progress);
    // The network reply reports progress through these slots.
    QVERIFY(QMetaObject::invokeMethod(&manager, "slot_upload_progress", Q_ARG(qint64, done),
                                      Q_ARG(qint64, total)));
    // The slot is found by its name at run time. invokeMethod returns false if the name or the
    // argument types do not match, so QVERIFY catches a renamed slot.
    QVERIFY(QMetaObject::invokeMethod(&manager, "slot_download_progress", Q_ARG(qint64, done),
                                      Q_ARG(qint64, total)));
    QCOMPARE(uploads.size(), isPassedOn ? 1 : 0);
    QCOMPARE(downloads.size(), isPassedOn ? 1 : 0);
    if (isPassedOn)
        QCOMPARE(downloads.first(), (QList<QVariant>{done, total}));
}

void TestNAManager::logLinesMaskSecrets_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::newRow("transport error") << FakeReply::status(500);
    // Both closing braces are missing, so this text cannot be parsed, and its password and ticket
    // have to be masked without the help of a JSON object.
    QTest::newRow("reply that is no JSON")
        << FakeReply::raw(R"({"code":0,"body":{"userPwd":"reply-pw","ticketId":"reply-ticket")");
}

void TestNAManager::logLinesMaskSecrets()
{
    QFETCH(FakeReply, reply);
    m_platform->script("cds", "sysCode", "checkCode", reply);
    const QString body = PlatformApi::signedBody(
        "cds", "sysCode", "checkCode",
        QJsonObject{{"phone", "138"}, {"code", "sms-482913"}, {"password", "body-pw"}});
    // The sign is computed inside signedBody, so the test takes it from the finished body:
    // everything from the first brace on is the JSON that holds it.
    const QString sign = QJsonDocument::fromJson(body.mid(body.indexOf('{')).toUtf8())
                             .object().value("sign").toString();

    g_logLines.clear();
    // The capture covers just the request. The earlier handler is back before the checks, so that
    // their own messages reach the test log and not g_logLines.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    Delivery delivery;
    run(delivery, [&](NAManager *manager) {
        manager->Request(PlatformApi::serviceUrl("cds"), body, NAManager::ModeFormPost, nullptr,
                         QString());
    });
    qInstallMessageHandler(previous);

    const QString log = g_logLines.join('\n');
    // Shows first that the reply was logged and something in it masked. With an empty log, the
    // search for secrets below would pass without proving anything.
    QVERIFY2(log.contains("NAManager::slot_reply_finished:"), qPrintable(log));
    QVERIFY(log.contains("\"***\""));
    for (const QString &secret : {QString("sms-482913"), QString("body-pw"), sign,
                                  QString("reply-pw"), QString("reply-ticket")})
        QVERIFY2(!log.contains(secret), qPrintable(secret));
}

KUVO_TEST_MAIN(TestNAManager)
#include "tst_NAManager.moc"
