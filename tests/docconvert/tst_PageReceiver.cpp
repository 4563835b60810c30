/*
 * Feeds hand-built frames to a PageReceiver and checks the state it returns, its error code, the
 * files on disk and what it reports. The test object is itself the receiver's sink, so progress
 * and page calls come back to it as lines of text. One test runs broken sequences up to the
 * failure; the other takes a page from its header through data and end to completion.
 */
#include "ConvertProtocol.h"
#include "PageReceiver.h"

#include "TestMain.h"

#include <QDir>
#include <QTemporaryDir>

// The checks the conversion client makes of the server's frames after "ready".
class tst_PageReceiver : public QObject, private docconvert::PageReceiver::Sink
{
    Q_OBJECT
private slots:
    void framesBreakingTheProtocol_data();
    void framesBreakingTheProtocol();
    void pageIsWrittenWhole();

private:
    // Turns the call into text such as "progress 1/2", so that the values and order of all calls
    // can be compared as one list.
    void progress(std::uint32_t current, std::uint32_t total) override { m_reports << QString("progress %1/%2").arg(current).arg(total); }
    void page(std::uint32_t current, std::uint32_t total, const std::string &name) override
    {
        m_reports << QString("page %1/%2 %3").arg(current).arg(total).arg(QString::fromStdString(name));
    }
    // The body is empty by default, as the end and complete frames are sent without one.
    static tcpframe::Frame frame(std::uint8_t type, const std::string &body = std::string());
    static tcpframe::Frame pageFrame(std::uint32_t current, std::uint32_t total, std::uint64_t size, const std::string &name);

    // Filled by the sink calls of both tests, but cleared and read only in pageIsWrittenWhole().
    QStringList m_reports;
};

tcpframe::Frame tst_PageReceiver::frame(std::uint8_t type, const std::string &body)
{
    tcpframe::Frame frame;
    frame.type = type;
    frame.body = body;
    return frame;
}

// Builds the page header: two 32-bit numbers, a 64-bit size, then the name. The name has no length
// field and takes the rest of the body, so "a-1.png" gives 16 + 7 = 23 bytes.
tcpframe::Frame tst_PageReceiver::pageFrame(std::uint32_t current, std::uint32_t total, std::uint64_t size,
                                            const std::string &name)
{
    std::string body;
    tcpframe::putU32(body, current);
    tcpframe::putU32(body, total);
    tcpframe::putU64(body, size);
    return frame(docconvert::frame::page, body + name);
}

// Lets QList of frames be used as a column type; it has to come before the addColumn call that
// needs it.
Q_DECLARE_METATYPE(tcpframe::Frame)

void tst_PageReceiver::framesBreakingTheProtocol_data()
{
    using namespace docconvert;
    QTest::addColumn<QList<tcpframe::Frame>>("frames");
    QTest::addColumn<int>("code");
    // A valid opening that announces 3 bytes, so in the rows using it the fault lies in what
    // follows.
    const tcpframe::Frame goodPage = pageFrame(1, 2, 3, "a-1.png");
    // In frame(frame::data, ...) the first name is the member function. Before "::" only
    // namespaces and types are looked up, so the second one is found in docconvert.
    QTest::newRow("data outside a page") << QList<tcpframe::Frame>{frame(frame::data, "abc")} << code::protocolError;
    // Four bytes arrive where three were announced.
    QTest::newRow("more data than announced")
        << QList<tcpframe::Frame>{goodPage, frame(frame::data, "abcd")} << code::protocolError;
    QTest::newRow("end before the size")
        << QList<tcpframe::Frame>{goodPage, frame(frame::data, "ab"), frame(frame::end)} << code::protocolError;
    QTest::newRow("a page inside a page") << QList<tcpframe::Frame>{goodPage, goodPage} << code::protocolError;
    // Pages count from 1, up to and including the total.
    QTest::newRow("page 0") << QList<tcpframe::Frame>{pageFrame(0, 2, 3, "a.png")} << code::protocolError;
    QTest::newRow("page past the total") << QList<tcpframe::Frame>{pageFrame(3, 2, 3, "a.png")} << code::protocolError;
    QTest::newRow("too many pages")
        << QList<tcpframe::Frame>{pageFrame(1, maxPages + 1, 3, "a.png")} << code::protocolError;
    // No data follows, so the announced size alone has to be enough for the refusal.
    QTest::newRow("page too large")
        << QList<tcpframe::Frame>{pageFrame(1, 1, maxPageBytes + 1, "a.png")} << code::protocolError;
    QTest::newRow("short page header") << QList<tcpframe::Frame>{frame(frame::page, "\x00\x01")} << code::protocolError;
    QTest::newRow("short progress") << QList<tcpframe::Frame>{frame(frame::progress, "\x00")} << code::protocolError;
    QTest::newRow("unknown frame") << QList<tcpframe::Frame>{frame(42)} << code::protocolError;
    // From here on the header is well formed and only the name is unusable, which is reported as
    // localFile and not as protocolError. Both kinds of slash are refused.
    QTest::newRow("name with a folder") << QList<tcpframe::Frame>{pageFrame(1, 1, 3, "../a.png")} << code::localFile;
    QTest::newRow("name of a windows folder")
        << QList<tcpframe::Frame>{pageFrame(1, 1, 3, "..\\a.png")} << code::localFile;
    QTest::newRow("no name") << QList<tcpframe::Frame>{pageFrame(1, 1, 3, "")} << code::localFile;
    QTest::newRow("name ..") << QList<tcpframe::Frame>{pageFrame(1, 1, 3, "..")} << code::localFile;
}

void tst_PageReceiver::framesBreakingTheProtocol()
{
    QFETCH(QList<tcpframe::Frame>, frames);
    QFETCH(int, code);
    QTemporaryDir folder;
    // The target lies one level below the temporary folder, so a file written through "../a.png"
    // would land in the folder itself, where the last check finds it.
    const std::string target = QDir(folder.path()).filePath("pages/").toStdString();
    QVERIFY(QDir().mkpath(QString::fromStdString(target)));
    docconvert::PageReceiver receiver(target, *this);
    // If no frame is refused this value stays, and the comparison with Failed reports the row.
    docconvert::PageReceiver::State state = docconvert::PageReceiver::State::Receiving;
    for (const tcpframe::Frame &next : frames) {
        state = receiver.take(next);
        if (state != docconvert::PageReceiver::State::Receiving)
            break;
    }
    QCOMPARE(int(state), int(docconvert::PageReceiver::State::Failed));
    QCOMPARE(receiver.code(), code);
    // Nothing stays behind, in the folder or beside it.
    QVERIFY(QDir(QString::fromStdString(target)).entryList(QDir::Files).isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

void tst_PageReceiver::pageIsWrittenWhole()
{
    using namespace docconvert;
    QTemporaryDir folder;
    // Qt Test uses one object for all functions, so reports from the rows before could still be in
    // the list.
    m_reports.clear();
    // The folder is handed over with its closing slash, as in the other test.
    PageReceiver receiver(folder.path().toStdString() + "/", *this);
    std::string progressBody;
    tcpframe::putU32(progressBody, 1);
    tcpframe::putU32(progressBody, 2);
    QCOMPARE(int(receiver.take(frame(frame::progress, progressBody))), int(PageReceiver::State::Receiving));
    // Announces 5 bytes, which then come as 2 and 3.
    QCOMPARE(int(receiver.take(pageFrame(1, 1, 5, "d-1.png"))), int(PageReceiver::State::Receiving));
    QCOMPARE(int(receiver.take(frame(frame::data, "ab"))), int(PageReceiver::State::Receiving));
    QVERIFY(!QFile::exists(folder.filePath("d-1.png")));   // still the part file
    QCOMPARE(int(receiver.take(frame(frame::data, "cde"))), int(PageReceiver::State::Receiving));
    // The end is accepted because 2 + 3 bytes match the announced 5. It closes this page only; the
    // receiver goes on until the complete frame.
    QCOMPARE(int(receiver.take(frame(frame::end))), int(PageReceiver::State::Receiving));
    QCOMPARE(int(receiver.take(frame(frame::complete))), int(PageReceiver::State::Complete));
    QFile page(folder.filePath("d-1.png"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QCOMPARE(page.readAll(), QByteArray("abcde"));
    // One line for the page although its data came in two frames.
    QCOMPARE(m_reports, QStringList({"progress 1/2", "page 1/1 d-1.png"}));
}

KUVO_TEST_GUILESS_MAIN(tst_PageReceiver)
#include "tst_PageReceiver.moc"
