/*
 * Drives a real board widget against a local file server holding the seed's documents and checks
 * both ends of a page request: the picture reaches the board, or a notice appears and the picture
 * stays null. The server's address, the data folder and the user ids travel through the client's
 * globals, which are set before the board is built. The request itself is a message handed
 * straight to the board's slot.
 */
#include "SimBoardPages.h"
#include "SimDataSet.h"

#include "FakeFileServer/FakeFileServer.h"
#include "blackboard/BoardMessage.h"
#include "blackboard/WidgetBlackboard.h"
#include "blackboard/WidgetGraffitiAdapt.h"
#include "core/LoginState.h"

#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTemporaryDir>

// The simulator's document pages, as a student's board fetches them for the page buttons.
class tst_SimBoardPages : public QObject
{
    Q_OBJECT
private slots:
    void boardFetchesAStoredPage_data();
    void boardFetchesAStoredPage();
};

void tst_SimBoardPages::boardFetchesAStoredPage_data()
{
    // Added to the document's page count, so the rows hold whatever its length: with 5 pages, 0
    // asks for page 5 and 1 for page 6.
    QTest::addColumn<int>("pagesPastTheEnd");
    QTest::addColumn<QString>("notice");
    QTest::newRow("the last page") << 0 << QString();
    // A page the store lacks: the board says so and stays as it was.
    QTest::newRow("a page past the end") << 1 << QStringLiteral("图片下载失败！");
}

void tst_SimBoardPages::boardFetchesAStoredPage()
{
    QFETCH(int, pagesPastTheEnd);
    QFETCH(QString, notice);
    SimDataSet seed;
    QString error;
    QVERIFY2(seed.load(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json", &error),
             qPrintable(error));
    const QList<SimBoardPages::Document> documents = SimBoardPages::documents(seed);
    QVERIFY(!documents.isEmpty());
    const SimBoardPages::Document document = documents.first();
    QTemporaryDir store;
    QTemporaryDir data;
    FakeFileServer files(store.path());
    QVERIFY(files.listen());
    QVERIFY(SimBoardPages::store(seed, files));
    g_strFileServerHost = "127.0.0.1";
    g_nFileServerPort = files.port();
    g_strAppDataPath = data.path() + "/";
    g_nRoomId = document.roomId;
    g_nUserId = 1002;
    g_nOperatorUserId = g_nClassingUserId = document.uploaderId;

    NoticeRecorder notices;
    WidgetBlackboard board;
    board.resize(800, 450);
    board.show();
    // wait() below counts only emissions made after it starts, so the picture has to arrive
    // through the event loop, not inside slot_McuGraffiti.
    QSignalSpy shown(&board, &WidgetBlackboard::signal_TeachingPlanComplete);
    BoardMessage::Shown page;
    page.fileType = BoardMessage::ShowsPage;
    page.fileName = document.baseName;
    page.curPage = document.pageCount + pagesPastTheEnd;
    page.totalPageCount = document.pageCount;
    page.uploaderUserId = document.uploaderId;
    board.slot_McuGraffiti(BoardMessage::showPicture(document.uploaderId, page));
    if (!notice.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(notices.last(), notice, 15000);
        QVERIFY(board.adaptSurface()->m_Picture.isNull());
        return;
    }
    QVERIFY(shown.wait(10000));
    QCOMPARE(notices.texts(), QStringList());
    QCOMPARE(board.currentFileName(), SimBoardPages::fileNames(document).last());
    // The picture keeps its full page size although the board is only 800 by 450.
    QCOMPARE(board.adaptSurface()->m_Picture.size(), QSize(1240, 1754));
}

KUVO_TEST_MAIN(tst_SimBoardPages)
#include "tst_SimBoardPages.moc"
