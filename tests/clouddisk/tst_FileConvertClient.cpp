#include "clouddisk/FileConvertClient.h"
#include "core/LoginState.h"

#include "FakeConvertServer/FakeConvertServer.h"
#include "FakeFileServer/FakeFileServer.h"
#include "TestMain.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

// The conversion client over the real docconvert client, the fake conversion server that
// renders PDF pages and the fake file server that receives them.
class tst_FileConvertClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void progressScale_data();
    void progressScale();
    void pdfPagesAreConvertedAndUploaded();
    void refusedDocumentReportsTheServersCode_data();
    void refusedDocumentReportsTheServersCode();
    void pageNameThatIsNotBareFails();
    void everyFailedPageUploadIsAnError();

private:
    QString writePdf(const QString &name, int pages);
    std::unique_ptr<FileConvertClient> client(int roomId = 2001);

    // Declared before m_files, so it is destroyed after it: the store the file server writes to
    // lies inside this folder.
    QTemporaryDir m_folder;
    QString m_target;
    FakeConvertServer m_converter;
    std::unique_ptr<FakeFileServer> m_files;
};

void tst_FileConvertClient::initTestCase()
{
    QVERIFY(m_converter.listen());
    m_files = std::make_unique<FakeFileServer>(m_folder.filePath("store"));
    // The store folder has to exist before pages are uploaded into it.
    QVERIFY(QDir().mkpath(m_folder.filePath("store")));
    QVERIFY(m_files->listen());
    // The same id as client() passes, and the last part of the m_target path.
    g_nUserId = 1001;
}

void tst_FileConvertClient::init()
{
    g_strFileServerHost = QStringLiteral("127.0.0.1");
    // everyFailedPageUploadIsAnError() points this port at 1, so it has to be set again for each
    // test.
    g_nFileServerPort = m_files->port();
    // Several tests count the files in m_target, so pages of the test before must not remain.
    QDir(m_folder.filePath("pages")).removeRecursively();
    // The closing slash matters: the tests build paths as m_target + name.
    m_target = m_folder.filePath("pages/2001/1001/");
    QVERIFY(QDir().mkpath(m_target));
    // Takes back the name that pageNameThatIsNotBareFails() sets on the shared server.
    m_converter.setFirstPageName(QString());
}

// The painter is destroyed before the writer, since it was declared after it, and that ends the
// document. The file is therefore complete once the path is returned, and callers can hand it
// straight to start().
QString tst_FileConvertClient::writePdf(const QString &name, int pages)
{
    const QString path = m_folder.filePath(name);
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        // A QPdfWriter begins on its first page, so 3 pages need only 2 calls. Calling it for page
        // 1 too would put an empty page in front.
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(200, 400), QStringLiteral("page %1").arg(page));
    }
    return path;
}

std::unique_ptr<FileConvertClient> tst_FileConvertClient::client(int roomId)
{
    return std::make_unique<FileConvertClient>(QStringLiteral("127.0.0.1"), m_converter.port(), 1001, roomId, true,
                                               nullptr);
}

void tst_FileConvertClient::progressScale_data()
{
    QTest::addColumn<bool>("isPage");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("progress");   // -1: none
    // Half of the server's own work is 15, while page 3 of 12 below is already 38 and the last
    // page is 95. Page progress therefore stops short of 100, and signal_complete marks the end.
    QTest::newRow("server at 5 of 10") << false << 5 << 10 << 15;
    QTest::newRow("server with no total") << false << 0 << 0 << -1;
    // A current value above the total is dropped, not clamped to the top of the scale.
    QTest::newRow("server past its total") << false << 11 << 10 << -1;
    QTest::newRow("page 3 of 12") << true << 3 << 12 << 38;
    QTest::newRow("page 12 of 12") << true << 12 << 12 << 95;
    QTest::newRow("page of no total") << true << 1 << 0 << -1;
}

void tst_FileConvertClient::progressScale()
{
    QFETCH(bool, isPage);
    QFETCH(int, current);
    QFETCH(int, total);
    QFETCH(int, progress);
    // start() is not called here. The two callbacks are called directly, so port 1 is never used
    // for a conversion.
    FileConvertClient converter(QStringLiteral("127.0.0.1"), 1, 1001, 2001, false, nullptr);
    QSignalSpy spy(&converter, &FileConvertClient::signal_progress);
    QSignalSpy pages(&converter, &FileConvertClient::signal_fc_file_received);
    if (isPage)
        converter.fc_file_received(current, total, "doc-1.png");
    else
        converter.fc_progress(unsigned(current), unsigned(total));
    // For -1 the signal must stay away altogether; emitting it with some default value would fail
    // here.
    QCOMPARE(spy.count(), progress < 0 ? 0 : 1);
    if (progress >= 0)
        QCOMPARE(spy.first().first().toInt(), progress);
    // A page is reported even without a usable total.
    QCOMPARE(pages.count(), isPage ? 1 : 0);
}

void tst_FileConvertClient::pdfPagesAreConvertedAndUploaded()
{
    const QString pdf = writePdf("lesson.pdf", 3);
    auto converter = client();
    QSignalSpy complete(converter.get(), &FileConvertClient::signal_complete);
    QSignalSpy errors(converter.get(), &FileConvertClient::signal_error);
    QSignalSpy progress(converter.get(), &FileConvertClient::signal_progress);
    converter->start(pdf, m_target);
    // wait() counts only signals emitted after it is called, so completion has to come from the
    // event loop and not from within start().
    QVERIFY(complete.wait(20000));
    QCOMPARE(errors.count(), 0);
    const QVariantList done = complete.first();
    QCOMPARE(done.at(0).toInt(), 1001);
    QCOMPARE(done.at(1).toInt(), 2001);
    const QString first = done.at(2).toString();
    QVERIFY2(first.endsWith("-1.png"), qPrintable(first));
    QCOMPARE(done.at(3).toInt(), 3);
    QCOMPARE(progress.last().first().toInt(), 95);
    // Cuts the page suffix off the reported first page: "x-1.png" gives "x", from which the loop
    // builds "x-1.png", "x-2.png" and "x-3.png".
    const QString base = first.left(first.size() - QStringLiteral("-1.png").size());
    for (int page = 1; page <= 3; ++page) {
        const QString name = QStringLiteral("%1-%2.png").arg(base).arg(page);
        const QImage image(m_target + name);
        // An image that is missing or can't be read loads as a null QImage of width 0, so this
        // also checks that the page was written.
        QCOMPARE(image.width(), FakeConvertServer::kPageWidth);
        QVERIFY(image.height() > image.width());   // A4 stands upright
        QVERIFY(QFile::exists(m_files->storedPath(2001, 1001, name)));
    }
    QCOMPARE(QDir(m_target).entryList(QDir::Files).size(), 3);   // no part file left
}

void tst_FileConvertClient::refusedDocumentReportsTheServersCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("code");
    QTest::newRow("presentation") << "slides.pptx" << QByteArray("PK\x03\x04 slides") << 7;
    QTest::newRow("word document") << "plan.doc" << QByteArray("\xd0\xcf\x11\xe0 plan") << 7;
    // Starts like a PDF but has no body, and is refused with a different code from the two office
    // documents above.
    QTest::newRow("broken pdf") << "broken.pdf" << QByteArray("%PDF-1.4 nothing else") << 8;
}

void tst_FileConvertClient::refusedDocumentReportsTheServersCode()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, code);
    QFile file(m_folder.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    // Flushes the content to disk before the client reads the file.
    file.close();
    auto converter = client();
    QSignalSpy errors(converter.get(), &FileConvertClient::signal_error);
    converter->start(file.fileName(), m_target);
    QVERIFY(errors.wait(10000));
    QCOMPARE(errors.first().first().toInt(), code);
}

void tst_FileConvertClient::pageNameThatIsNotBareFails()
{
    // A server that names a page with a folder would have it written outside the pages'
    // folder: the client writes nothing and ends with its local-file code.
    m_converter.setFirstPageName(QStringLiteral("../escaped.png"));
    auto converter = client();
    QSignalSpy errors(converter.get(), &FileConvertClient::signal_error);
    QSignalSpy complete(converter.get(), &FileConvertClient::signal_complete);
    converter->start(writePdf("one.pdf", 1), m_target);
    QVERIFY(errors.wait(10000));
    QCOMPARE(errors.first().first().toInt(), 4);
    QCOMPARE(complete.count(), 0);
    // Seen from pages/2001/1001/ the name leads to pages/2001/escaped.png, which init() also
    // clears away with the pages folder.
    QVERIFY(!QFile::exists(m_target + "../escaped.png"));
    QVERIFY(QDir(m_target).entryList(QDir::Files).isEmpty());
}

void tst_FileConvertClient::everyFailedPageUploadIsAnError()
{
    // Set after init() and before start(), so the conversion itself still works and only the
    // uploads fail.
    g_nFileServerPort = 1;   // nothing listens there
    auto converter = client();
    QSignalSpy errors(converter.get(), &FileConvertClient::signal_error);
    QSignalSpy complete(converter.get(), &FileConvertClient::signal_complete);
    converter->start(writePdf("two.pdf", 2), m_target);
    QVERIFY(errors.wait(20000));
    // The first failure ends the conversion; a page already received still reports its
    // own failed upload, never a completion.
    QTest::qWait(300);
    // Two pages can give at most two failed uploads. One error is also correct, when the
    // conversion ended before the second page arrived.
    QVERIFY(errors.count() <= 2);
    for (const QVariantList &error : errors)
        QCOMPARE(error.first().toInt(), FileConvertClient::kUploadFailed);
    QCOMPARE(complete.count(), 0);
}

KUVO_TEST_MAIN(tst_FileConvertClient)
#include "tst_FileConvertClient.moc"
