/*
 * Runs the upload and download wrappers against a fake file server on the loopback address and
 * checks their completion signals, the bytes that arrive and what stays on disk. Before each test,
 * init starts a server on an empty store and points the global host, port and user id at it, which
 * is where the wrappers get their connection from. The server can be scripted to delay, refuse or
 * announce a wrong size. Local files share one directory for the whole run, so a file from an
 * earlier test or row may still be there.
 */
#include "core/DownloadZt.h"
#include "core/LoginState.h"
#include "core/UploadZt.h"

#include "FakeFileServer/FakeFileServer.h"

#include "os/filenames.h"
#include "vz8trans.h"

#include "TestMain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr unsigned int roomId = 3001;
constexpr int ownUserId = 7;

// Random content lets a lost, repeated or swapped chunk show up in the comparison, which uniform
// bytes would hide.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Creates no folders, so callers make the path first. The file is closed on return, which puts the
// bytes on disk before a transfer reads them.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, just like one without content; where that
// difference matters, the tests ask QFile::exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_FileTransfer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void namesFromOutsideBecomeBareFileNames_data();
    void namesFromOutsideBecomeBareFileNames();
    void uploadAndDownloadRoundTrip();
    void scriptedOutcomes_data();
    void scriptedOutcomes();
    void emptyFileDownloadCompletes();
    void unknownFileFails();
    void downloadAnnouncingMoreThanAnyFileFailsAtOnce();
    void deletingARunningDownloadCancelsIt();
    void hostileRemoteNameStaysInTheStore();

private:
    QString localPath(const QString &name) const { return m_local.filePath(name); }

    // Held by pointer so that each test gets a new store, while m_local below lives as long as the
    // test object.
    std::unique_ptr<QTemporaryDir> m_storeDir;
    QTemporaryDir m_local;
    std::unique_ptr<FakeFileServer> m_server;
};

void tst_FileTransfer::init()
{
    m_storeDir = std::make_unique<QTemporaryDir>();
    // The store has to exist first, because the server is given its path.
    m_server = std::make_unique<FakeFileServer>(m_storeDir->path());
    QVERIFY(m_server->listen());
    g_strFileServerHost = "127.0.0.1";
    g_nFileServerPort = m_server->port();
    g_nUserId = ownUserId;
}

void tst_FileTransfer::cleanup()
{
    // Reverse order of init: the server goes before the directory it works on is removed.
    m_server.reset();
    m_storeDir.reset();
}

void tst_FileTransfer::namesFromOutsideBecomeBareFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bare");
    QTest::newRow("plain") << "a.png" << "a.png";
    QTest::newRow("climbing path") << "../../etc/passwd" << "passwd";
    QTest::newRow("backslash path") << "C:\\Users\\x\\b.amr" << "b.amr";
    QTest::newRow("absolute") << "/tmp/x.txt" << "x.txt";
    // What names a folder or nothing at all gives an empty result, so an empty string means that
    // no usable file name is left.
    QTest::newRow("dot dot") << ".." << "";
    QTest::newRow("dot") << "." << "";
    QTest::newRow("trailing separator") << "folder/" << "";
    QTest::newRow("empty") << "" << "";
    // The whole name is turned down; the line break is not cut out to leave "badname".
    QTest::newRow("control character") << "bad\nname" << "";
    QTest::newRow("chinese") << "图片/截图.png" << "截图.png";
}

void tst_FileTransfer::namesFromOutsideBecomeBareFileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, bare);
    // toStdString and fromStdString both use UTF-8, so the Chinese row passes through unchanged.
    QCOMPARE(QString::fromStdString(os::bareFileName(name.toStdString())), bare);
}

void tst_FileTransfer::uploadAndDownloadRoundTrip()
{
    // Several chunks, and not a multiple of the chunk size.
    const QByteArray content = randomBytes(3 * 64 * 1024 + 123);
    QVERIFY(writeFile(localPath("voice.amr"), content));

    UploadZt upload(roomId, localPath("voice.amr"), nullptr, 5000);
    // There is no start call: constructing the wrapper sets the transfer going. The spy therefore
    // relies on the completion not being emitted before it is connected.
    QSignalSpy uploaded(&upload, &UploadZt::signal_UploadComplete);
    QVERIFY(uploaded.wait());
    // The signal carries the wrapper itself, so a receiver with several transfers can tell which
    // one ended.
    QCOMPARE(uploaded.first().at(0).value<UploadZt *>(), &upload);
    QCOMPARE(uploaded.first().at(1).toBool(), true);
    QCOMPARE(readFile(m_server->storedPath(roomId, ownUserId, "voice.amr")), content);

    const QString target = localPath("chats/3001/7/voice.amr");
    QVERIFY(QDir().mkpath(QFileInfo(target).path()));
    DownloadZt download(roomId, ownUserId, target, nullptr);
    QSignalSpy downloaded(&download, &DownloadZt::signal_DownloadComplete);
    QVERIFY(downloaded.wait());
    QCOMPARE(downloaded.first().at(1).toBool(), true);
    // The file is whole on disk when the completion arrives.
    QCOMPARE(readFile(target), content);
    // The data is gathered under the .part name while the download runs; a leftover would mean
    // that it had not been tidied up.
    QVERIFY(!QFile::exists(target + ".part"));
    // Leaves time for a second completion, which the counts below would reveal.
    QTest::qWait(50);
    QCOMPARE(uploaded.size(), 1);
    QCOMPARE(downloaded.size(), 1);
}

void tst_FileTransfer::scriptedOutcomes_data()
{
    QTest::addColumn<bool>("isUpload");
    QTest::addColumn<int>("answerDelayMs");
    QTest::addColumn<int>("finishDelayMs");
    QTest::addColumn<int>("failCode");
    QTest::addColumn<bool>("isSuccess");
    QTest::addColumn<bool>("isLateSuccessReported");   // after the time-out's failure
    // The wrappers time out after 300 ms without any report.
    QTest::newRow("upload time-out") << true << 600 << 0 << 0 << false << false;
    QTest::newRow("upload refused") << true << 0 << 0 << 3 << false << false;
    QTest::newRow("upload server code 9") << true << 0 << 0 << 9 << false << false;
    // The finish comes after 500 ms, beyond the 300 ms limit, yet success is expected: the server
    // answers at once, and the limit is for a transfer that has reported nothing.
    QTest::newRow("upload late success") << true << 0 << 500 << 0 << true << false;
    // The file still arrives after the time-out: the receiver learns it, so it shows.
    QTest::newRow("download time-out") << false << 600 << 0 << 0 << false << true;
    QTest::newRow("download refused") << false << 0 << 0 << 3 << false << false;
    QTest::newRow("download late success") << false << 0 << 500 << 0 << true << false;
}

void tst_FileTransfer::scriptedOutcomes()
{
    QFETCH(bool, isUpload);
    QFETCH(int, answerDelayMs);
    QFETCH(int, finishDelayMs);
    QFETCH(int, failCode);
    QFETCH(bool, isSuccess);
    QFETCH(bool, isLateSuccessReported);
    const int timeoutMs = 300;
    // Drawn anew for each row, because fetched/board.png stays on disk between rows and an older
    // copy must not pass for this row's result.
    const QByteArray content = randomBytes(200 * 1024);
    QVERIFY(writeFile(localPath("board.png"), content));
    QVERIFY(QDir().mkpath(QFileInfo(m_server->storedPath(roomId, ownUserId, "board.png")).path()));
    // Put straight into the store, so a download row does not depend on a working upload.
    QVERIFY(writeFile(m_server->storedPath(roomId, ownUserId, "board.png"), content));
    // Has to come before the wrapper is constructed, since that already starts the transfer.
    m_server->setScript({answerDelayMs, finishDelayMs, static_cast<quint32>(failCode)});

    // Owned through the common base, so either kind is deleted when the test returns. The spy is
    // declared later and so goes first.
    std::unique_ptr<TransferZt> transfer;
    std::unique_ptr<QSignalSpy> completed;
    if (isUpload) {
        auto *upload = new UploadZt(roomId, localPath("board.png"), nullptr, timeoutMs);
        transfer.reset(upload);
        completed = std::make_unique<QSignalSpy>(upload, &UploadZt::signal_UploadComplete);
    } else {
        QVERIFY(QDir().mkpath(localPath("fetched")));
        auto *download = new DownloadZt(roomId, ownUserId, localPath("fetched/board.png"), nullptr, timeoutMs);
        transfer.reset(download);
        completed = std::make_unique<QSignalSpy>(download, &DownloadZt::signal_DownloadComplete);
    }
    QVERIFY(completed->wait(3000));
    QCOMPARE(completed->first().at(1).toBool(), isSuccess);
    if (isSuccess && !isUpload)
        QCOMPARE(readFile(localPath("fetched/board.png")), content);
    // A timed-out transfer keeps running until it is deleted; only a download's late
    // success is reported after the failure, and once.
    if (isLateSuccessReported) {
        // In the time-out row the failure comes at about 300 ms and the server answers at 600 ms,
        // so this wait catches the second signal.
        QVERIFY(completed->wait(5000));
        QCOMPARE(completed->last().at(1).toBool(), true);
        QCOMPARE(readFile(localPath("fetched/board.png")), content);
    }
    // Waits past the longest scripted delay, 600 + 200 = 800 ms for the time-out rows, so that an
    // unwanted late report would be counted. An upload that timed out must still show one signal
    // here.
    QTest::qWait(qMax(answerDelayMs, finishDelayMs) + 200);
    QCOMPARE(completed->size(), isLateSuccessReported ? 2 : 1);
}

void tst_FileTransfer::emptyFileDownloadCompletes()
{
    const QString stored = m_server->storedPath(roomId, ownUserId, "empty.txt");
    QVERIFY(QDir().mkpath(QFileInfo(stored).path()));
    QVERIFY(writeFile(stored, QByteArray()));
    DownloadZt download(roomId, ownUserId, localPath("empty.txt"), nullptr);
    QSignalSpy downloaded(&download, &DownloadZt::signal_DownloadComplete);
    QVERIFY(downloaded.wait());
    QCOMPARE(downloaded.first().at(1).toBool(), true);
    // Existence is asked for because readFile would give the same empty array for a missing file.
    QVERIFY(QFile::exists(localPath("empty.txt")));
}

void tst_FileTransfer::unknownFileFails()
{
    // Nothing was stored under this name, so the server has no file to send. The failure must
    // leave neither the target nor its .part file.
    DownloadZt download(roomId, ownUserId, localPath("missing.png"), nullptr);
    QSignalSpy downloaded(&download, &DownloadZt::signal_DownloadComplete);
    QVERIFY(downloaded.wait());
    QCOMPARE(downloaded.first().at(1).toBool(), false);
    QVERIFY(!QFile::exists(localPath("missing.png")));
    QVERIFY(!QFile::exists(localPath("missing.png.part")));
}

void tst_FileTransfer::downloadAnnouncingMoreThanAnyFileFailsAtOnce()
{
    const QByteArray content = randomBytes(200 * 1024);
    const QString stored = m_server->storedPath(roomId, ownUserId, "announced.png");
    QVERIFY(QDir().mkpath(QFileInfo(stored).path()));
    QVERIFY(writeFile(stored, content));
    // A terabyte announced, the first bytes sent and the rest held back for a while.
    FakeFileServer::Script lying;
    lying.finishDelayMs = 2000;
    // 2 to the power of 40, or 1,099,511,627,776 bytes, for a file of 204,800. The cast comes
    // first because a 32-bit int cannot be shifted by 40.
    lying.announcedSize = quint64(1) << 40;
    m_server->setScript(lying);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(QDir().mkpath(localPath("fetched")));
    // With a limit of 5000 ms and a finish held back for 2000 ms, a failure inside the 1500 ms
    // allowed below can come neither from the time-out nor from the end of the data.
    DownloadZt download(roomId, ownUserId, localPath("fetched/announced.png"), nullptr, 5000);
    QSignalSpy downloaded(&download, &DownloadZt::signal_DownloadComplete);
    QVERIFY(downloaded.wait(5000));
    QCOMPARE(downloaded.first().at(1).toBool(), false);
    // Refused on the announcement, not when the bytes fall short at the end.
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!QFile::exists(localPath("fetched/announced.png")));
    QVERIFY(!QFile::exists(localPath("fetched/announced.png.part")));
}

void tst_FileTransfer::deletingARunningDownloadCancelsIt()
{
    const QString stored = m_server->storedPath(roomId, ownUserId, "slow.bin");
    QVERIFY(QDir().mkpath(QFileInfo(stored).path()));
    // 102,400 bytes are more than one chunk of 65,536, so something is still outstanding after the
    // first.
    QVERIFY(writeFile(stored, randomBytes(100 * 1024)));
    m_server->setScript({0, 2000, 0}); // the first chunk now, the rest much later

    auto *download = new DownloadZt(roomId, ownUserId, localPath("slow.bin"), nullptr);
    QSignalSpy progress(download, &TransferZt::signal_progress);
    QSignalSpy downloaded(download, &DownloadZt::signal_DownloadComplete);
    // A progress report shows that the transfer is really under way, so the delete below hits a
    // running one and not one still connecting.
    QVERIFY(progress.wait());
    delete download;
    // Gives a completion already on its way the chance to arrive. The spies keep their own records
    // and can be read after the download is gone.
    QTest::qWait(100);
    QCOMPARE(downloaded.size(), 0);
    QVERIFY(!QFile::exists(localPath("slow.bin")));
    QVERIFY(!QFile::exists(localPath("slow.bin.part")));
}

void tst_FileTransfer::hostileRemoteNameStaysInTheStore()
{
    struct Observer : trans_observer
    {
        // Atomic because the callbacks may come from a thread other than the one that polls these
        // values.
        std::atomic<int> ends{0};
        std::atomic<bool> isComplete{false};
        void progress(unsigned int, unsigned int) override {}
        void trans_error(int) override { ++ends; }
        // The flag is set before the count: the test waits for the count, so by the time it sees 1
        // the flag is already valid.
        void complete() override { isComplete = true; ++ends; }
    } observer;
    QVERIFY(writeFile(localPath("payload.txt"), "data"));
    // Uses the library class directly, because the UploadZt constructor takes no separate remote
    // name. Declared after the observer, the upload is destroyed before it.
    std::unique_ptr<vz8upload> upload(vz8upload::create(&observer, ownUserId, roomId,
                                                        localPath("payload.txt").toLocal8Bit().constData(),
                                                        "../../escaped.txt", "127.0.0.1", m_server->port()));
    QVERIFY(upload);
    QTRY_COMPARE(observer.ends.load(), 1);
    QVERIFY(observer.isComplete);
    // The upload succeeds: the name is cut down to its last part and stored under the room and
    // user like any other.
    QCOMPARE(readFile(m_server->storedPath(roomId, ownUserId, "escaped.txt")), QByteArray("data"));
    QVERIFY(!QFile::exists(m_storeDir->path() + "/../escaped.txt"));
}

KUVO_TEST_GUILESS_MAIN(tst_FileTransfer)
#include "tst_FileTransfer.moc"
