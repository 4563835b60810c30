/*
 * Tests the simulated platform at two levels. The request parser is called directly with raw
 * bytes, whole, cut short or malformed. The other tests each start a platform of their own on the
 * local host and talk to it through a plain socket or a network manager, then check the answers
 * and mostly also the list of recorded requests. Replies, files, routes and key words are set up
 * before the request that needs them is sent.
 */
#include "FakePlatform/FakePlatform.h"
#include "FakePlatform/HttpRequestParser.h"

#include "TestMain.h"

#include <QCryptographicHash>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QUrlQuery>

// Needed for the column of expected results in the malformed table, and so placed before it.
Q_DECLARE_METATYPE(HttpRequestParser::Result)

// What the client tests cannot show of the fake: requests split at any byte, chunked
// bodies, several requests on one connection, and malformed input.
class TestFakePlatform : public QObject
{
    Q_OBJECT

private slots:
    void parsesOnlyCompleteRequests_data();
    void parsesOnlyCompleteRequests();
    void rejectsMalformedRequests_data();
    void rejectsMalformedRequests();
    void answersPipelinedRequestsInOrder();
    void answersGarbageWith400AndCloses();
    void servesTheRangeOfAStoredFile_data();
    void servesTheRangeOfAStoredFile();
    void listenerThatClearsTheListLeavesAnUploadWhole();
    void checksTheSign_data();
    void checksTheSign();

private:
    // Waits for the whole reply and gives its body; empty when none came.
    static QByteArray replyBytes(QNetworkReply *reply);
};

QByteArray TestFakePlatform::replyBytes(QNetworkReply *reply)
{
    // A reply that has already finished will not emit the signal again, so isFinished() is asked
    // before waiting; otherwise the wait would run out its 10 seconds.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000))
        return QByteArray();
    const QByteArray bytes = reply->readAll();
    // The bytes are copied out first, as the reply is deleted once control is back in the event
    // loop. Callers must not use it afterwards.
    reply->deleteLater();
    return bytes;
}

void TestFakePlatform::parsesOnlyCompleteRequests_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("content length")
        << QByteArray("POST /aas/sys/execute HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nab=cd")
        << QByteArray("ab=cd");
    QTest::newRow("no body") << QByteArray("GET /uds/upload/a.png HTTP/1.1\r\nHost: h\r\n\r\n")
                             << QByteArray();
    // Chunk sizes are hexadecimal: 3 takes "abc", A takes the ten digits and 0 ends the body. The
    // extension after the semicolon and the trailer header are consumed but do not appear in the
    // 13 bytes of the body.
    QTest::newRow("chunked with extension and trailer")
        << QByteArray("POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                      "3;ext=1\r\nabc\r\nA\r\n0123456789\r\n0\r\nX-Trailer: t\r\n\r\n")
        << QByteArray("abc0123456789");
    // The empty line in front counts as consumed: 2 + 18 = 20 bytes, the full size of the wire
    // text.
    QTest::newRow("leading empty line") << QByteArray("\r\nGET / HTTP/1.0\r\n\r\n") << QByteArray();
}

void TestFakePlatform::parsesOnlyCompleteRequests()
{
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, body);
    // A second request right behind must neither be eaten nor disturb the first.
    const QByteArray next = "GET /next HTTP/1.1\r\n\r\n";

    // Tries each proper beginning, from no bytes at all to one byte short. None may be taken for
    // malformed or complete: with a length of 5, "ab=c" still has to wait for its last byte.
    for (int cut = 0; cut < wire.size(); ++cut) {
        HttpRequest request;
        int consumed = -1;
        QCOMPARE(HttpRequestParser::parse(wire.left(cut), request, consumed),
                 HttpRequestParser::Result::Incomplete);
    }
    HttpRequest request;
    // Starts at -1, so a parser that leaves it unset cannot pass the comparison below.
    int consumed = -1;
    QCOMPARE(HttpRequestParser::parse(wire + next, request, consumed),
             HttpRequestParser::Result::Complete);
    // Tells the caller where the next request begins; one byte more or less would spoil the
    // request behind it.
    QCOMPARE(consumed, wire.size());
    QCOMPARE(request.body, body);
}

void TestFakePlatform::rejectsMalformedRequests_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<HttpRequestParser::Result>("result");
    using R = HttpRequestParser::Result;

    QTest::newRow("unknown version") << QByteArray("GET / HTTP/2.0\r\n\r\n") << R::Bad;
    QTest::newRow("absolute target") << QByteArray("GET http://h/ HTTP/1.1\r\n\r\n") << R::Bad;
    // The first line ends without a carriage return; the proper line ends after it do not make up
    // for that.
    QTest::newRow("bare LF") << QByteArray("GET / HTTP/1.1\nHost: h\r\n\r\n") << R::Bad;
    QTest::newRow("header without colon") << QByteArray("GET / HTTP/1.1\r\nHost\r\n\r\n") << R::Bad;
    // A line starting with a blank continues the header above it in older HTTP. It is refused
    // here, not joined.
    QTest::newRow("folded header")
        << QByteArray("GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n") << R::Bad;
    QTest::newRow("length not a number")
        << QByteArray("POST / HTTP/1.1\r\nContent-Length: 1a\r\n\r\n") << R::Bad;
    QTest::newRow("negative length")
        << QByteArray("POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n") << R::Bad;
    // The two body bytes would do for either length, so the refusal must come from the
    // contradiction and not from missing data.
    QTest::newRow("two different lengths")
        << QByteArray("POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab")
        << R::Bad;
    // Two ways of saying where the body ends may not be combined.
    QTest::newRow("chunked and length")
        << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n")
        << R::Bad;
    QTest::newRow("chunk size not hex")
        << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << R::Bad;
    // Size 1 covers only the "a"; where the line end should follow, there is a "b".
    QTest::newRow("chunk longer than its size")
        << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n") << R::Bad;
    // Decided from the header alone, without waiting for a body that was never sent.
    QTest::newRow("body above the limit")
        << QByteArray("POST / HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n") << R::TooLarge;
    // The head never ends. Filler of the full limit on top of the first line goes past it, so the
    // parser must give up instead of asking for more bytes.
    QTest::newRow("endless head") << QByteArray("GET / HTTP/1.1\r\nA: ")
                                         + QByteArray(HttpRequestParser::kMaxHeaderBytes, 'a')
                                  << R::TooLarge;
}

void TestFakePlatform::rejectsMalformedRequests()
{
    QFETCH(QByteArray, wire);
    QFETCH(HttpRequestParser::Result, result);
    HttpRequest request;
    int consumed = 0;
    // Only the verdict counts; consumed is not checked for a refused request.
    QCOMPARE(HttpRequestParser::parse(wire, request, consumed), result);
}

void TestFakePlatform::answersPipelinedRequestsInOrder()
{
    FakePlatform platform;
    QVERIFY(platform.listen());
    // The first answer is held back: the second must still come after it.
    platform.script("uds", "upload", "GET", FakeReply::raw("first").delayed(100));
    // Replies scripted for the same call are used in the order they were added, so the delayed one
    // belongs to /1 and this one to /2.
    platform.script("uds", "upload", "GET", FakeReply::raw("second"));

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, platform.port());
    QVERIFY(socket.waitForConnected(5000));
    // Both requests go out in one write, so the second does not wait for the first answer.
    socket.write("GET /uds/upload/1 HTTP/1.1\r\nHost: h\r\n\r\n"
                 "GET /uds/upload/2 HTTP/1.1\r\nHost: h\r\n\r\n");

    QByteArray received;
    // The macro evaluates its condition again and again. That works because readAll() hands out
    // each byte once and the sum is kept in received.
    QTRY_VERIFY_WITH_TIMEOUT((received += socket.readAll()).contains("second"), 5000);
    QVERIFY(received.indexOf("first") < received.indexOf("second"));
    // Each request has its own status line; the two bodies alone would not show that.
    QCOMPARE(received.count("HTTP/1.1 200 OK"), 2);
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);  // kept alive
    QCOMPARE(platform.requests().size(), 2);
    // The path parameter is what follows /uds/upload, here "/2".
    QCOMPARE(platform.requests().at(1).params.value("path").toString(), QString("/2"));
}

void TestFakePlatform::answersGarbageWith400AndCloses()
{
    FakePlatform platform;
    QVERIFY(platform.listen());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, platform.port());
    QVERIFY(socket.waitForConnected(5000));
    // Ends with an empty line, so there is a finished head to judge. The blank after \x01 also
    // ends the hex escape.
    socket.write("\x16\x03\x01 not http at all\r\n\r\n");

    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QAbstractSocket::UnconnectedState
                                 || (received += socket.readAll()).contains("\r\n\r\n"),
                             5000);
    // If the socket is already closed, the condition above is true before its readAll() runs, so
    // whatever is left has to be fetched here.
    received += socket.readAll();
    QVERIFY2(received.startsWith("HTTP/1.1 400 "), received.constData());
    // The platform hangs up by itself; the test never closes the socket.
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 5000);
    // Input that cannot be parsed is not recorded as a request.
    QVERIFY(platform.requests().isEmpty());
}

void TestFakePlatform::servesTheRangeOfAStoredFile_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentRange");
    QTest::newRow("none") << QByteArray() << 200 << QByteArray("0123456789") << QByteArray();
    // Both ends are included: 2-4 is three bytes, and the number after the slash is the file's
    // full size.
    QTest::newRow("from and to") << QByteArray("bytes=2-4") << 206 << QByteArray("234") << QByteArray("bytes 2-4/10");
    QTest::newRow("to the end") << QByteArray("bytes=7-") << 206 << QByteArray("789") << QByteArray("bytes 7-9/10");
    // A missing start counts from the end: 10 - 2 = 8, so bytes 8 and 9.
    QTest::newRow("last bytes") << QByteArray("bytes=-2") << 206 << QByteArray("89") << QByteArray("bytes 8-9/10");
    // The end is cut to the last index, 9, and the answer names the range really sent.
    QTest::newRow("past the end cut") << QByteArray("bytes=8-99") << 206 << QByteArray("89") << QByteArray("bytes 8-9/10");
    // The last valid index is 9, so a start of 10 has nothing to give. The answer names only the
    // size, with a star for the range.
    QTest::newRow("outside the file") << QByteArray("bytes=10-") << 416 << QByteArray("416") << QByteArray("bytes */10");
    // More than one range is not split into parts: the file comes whole with 200, just as for a
    // range that cannot be read.
    QTest::newRow("several: whole") << QByteArray("bytes=0-1,4-5") << 200 << QByteArray("0123456789") << QByteArray();
    QTest::newRow("garbage: whole") << QByteArray("bytes=a-b") << 200 << QByteArray("0123456789") << QByteArray();
}

// A player seeks in a stored video with ranges, as with any file host.
void TestFakePlatform::servesTheRangeOfAStoredFile()
{
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentRange);
    FakePlatform platform;
    QVERIFY(platform.listen());
    platform.storeFile(QStringLiteral("/files/clip.mp4"), "0123456789");

    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/files/clip.mp4").arg(platform.port())));
    // The first row sends no Range header at all, which is not the same as an empty one.
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    QNetworkReply *reply = manager.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A 416 counts as an error for the network manager, but the reply still finishes and its body
    // can be read.
    QVERIFY(reply->isFinished() || finished.wait(10000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    // A missing header reads as an empty array, so the rows with 200 also check that no
    // Content-Range was sent.
    QCOMPARE(reply->rawHeader("Content-Range"), contentRange);
    QCOMPARE(reply->readAll(), body);
    if (status != 416)
        QCOMPARE(reply->rawHeader("Accept-Ranges"), QByteArray("bytes"));
    reply->deleteLater();
}

void TestFakePlatform::listenerThatClearsTheListLeavesAnUploadWhole()
{
    FakePlatform platform;
    QVERIFY(platform.listen());
    // A listener that empties the list as each request comes, as a long-running
    // simulator once did: the upload must still be stored and answered.
    QList<FakeRequest> heard;
    // The request is copied before the list is emptied, so the checks below read from heard and
    // not from the platform's own list.
    connect(&platform, &FakePlatform::requestReceived, &platform, [&](const FakeRequest &request) {
        heard << request;
        platform.clearRequests();
    });

    QNetworkAccessManager network;
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    // The name carries a folder; the answer must still give a path under /img/.
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"imgfile\"; filename=\"/home/u/a.png\""));
    part.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
    part.setBody("picture bytes");
    form->append(part);
    const QUrl upload(QStringLiteral("http://%1/uds/upload").arg(platform.hostAndPort()));
    QNetworkReply *posted = network.post(QNetworkRequest(upload), form);
    // The form has to live until it has been sent. As a child of the reply it is deleted along
    // with it.
    form->setParent(posted);
    // If no reply came, the empty bytes parse to an empty object, and the check on the path fails
    // and prints it.
    const QJsonObject answer = QJsonDocument::fromJson(replyBytes(posted)).object();
    const QString storedPath = answer.value("filename").toString();
    QVERIFY2(storedPath.startsWith("/img/"), qPrintable(QJsonDocument(answer).toJson()));
    QCOMPARE(heard.size(), 1);
    // The listener's copy already holds the stored path, so the upload is stored before the signal
    // is sent.
    QCOMPARE(heard.first().params.value("storedPath").toString(), storedPath);

    // A stored file is read back under the upload address: /uds/upload followed by /img/ and the
    // rest.
    const QUrl stored(upload.toString() + storedPath);
    QCOMPARE(replyBytes(network.get(QNetworkRequest(stored))), QByteArray("picture bytes"));
    // The download is heard as well, so clearing the list did not disturb the request after it.
    QCOMPARE(heard.size(), 2);
}

void TestFakePlatform::checksTheSign_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<QByteArray>("signText");  // empty: no sign at all
    QTest::addColumn<bool>("isValid");

    // The signed text is the parameters sorted by key, joined with "&", and then the key word:
    // ciId comes before uiId although the object lists them the other way round.
    QTest::newRow("parameters in key order")
        << "getFcsServer" << QJsonObject{{"uiId", "7"}, {"ciId", "2"}} << QByteArray("ciId=2&uiId=7&key=Kw") << true;
    // Same parameters and key word, but the other order gives another digest.
    QTest::newRow("parameters out of order")
        << "getFcsServer" << QJsonObject{{"uiId", "7"}, {"ciId", "2"}} << QByteArray("uiId=7&ciId=2&key=Kw") << false;
    // The conversion server is asked with its own sign text.
    QTest::newRow("conversion server, over the key word")
        << "getFcsServer" << QJsonObject() << QByteArray("key=Kw") << true;
    QTest::newRow("conversion server, over nothing") << "getFcsServer" << QJsonObject() << QByteArray("") << false;
    // With no parameters there is nothing to join, so the text starts at "key=" without the
    // separator.
    QTest::newRow("conversion server, with a leading ampersand")
        << "getFcsServer" << QJsonObject() << QByteArray("&key=Kw") << false;
    QTest::newRow("conversion server, another key word") << "getFcsServer" << QJsonObject() << QByteArray("key=Kx") << false;
    // Any other request with nothing but its sign signs the empty text.
    QTest::newRow("only the sign, over nothing") << "queryList" << QJsonObject() << QByteArray("") << true;
    QTest::newRow("only the sign, over the key word") << "queryList" << QJsonObject() << QByteArray("key=Kw") << false;
}

void TestFakePlatform::checksTheSign()
{
    QFETCH(QString, method);
    QFETCH(QJsonObject, params);
    QFETCH(QByteArray, signText);
    QFETCH(bool, isValid);
    FakePlatform platform;
    // The key word belongs to "rms", the service that the request address below names.
    platform.setSignKeyWords({{"rms", "Kw"}});
    // The route follows the row's method and always succeeds, so an error message in the answer
    // comes from the check of the sign.
    platform.addRoute("rms", "course", method, [](const QJsonObject &) { return FakePlatform::okReply(); });
    QVERIFY(platform.listen());

    // The sign is the MD5 digest in upper-case hex. It is inserted after the text was fixed and is
    // not part of what is signed; for an empty text it is the digest of no bytes.
    params.insert("sign", QString::fromLatin1(QCryptographicHash::hash(signText, QCryptographicHash::Md5).toHex().toUpper()));
    QUrlQuery form;
    form.addQueryItem("service", "course");
    form.addQueryItem("method", method);
    // All parameters, the sign included, travel as compact JSON inside a single form field.
    form.addQueryItem("params", QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact)));
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1/rms/sys/execute").arg(platform.hostAndPort())));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    const QJsonObject answer = QJsonDocument::fromJson(
        replyBytes(network.post(request, form.toString(QUrl::FullyEncoded).toUtf8()))).object();
    // A good answer has no message, and a missing key also reads as an empty string.
    QCOMPARE(answer.value("msg").toString(), isValid ? QString() : QStringLiteral("签名错误"));
    // The request is recorded even when its sign is wrong; the flag on it tells the two cases
    // apart.
    QCOMPARE(platform.requests().size(), 1);
    QCOMPARE(platform.requests().first().isSignValid, isValid);
}

KUVO_TEST_GUILESS_MAIN(TestFakePlatform)
#include "tst_FakePlatform.moc"
