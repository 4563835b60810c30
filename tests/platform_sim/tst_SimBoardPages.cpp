#include "SimBoardPages.h"

#include "FakeFileServer/FakeFileServer.h"
#include "blackboard/BoardMessage.h"
#include "blackboard/WidgetBlackboard.h"
#include "blackboard/WidgetGraffitiAdapt.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <QSignalSpy>
#include <QTemporaryDir>

// The simulator's document pages, as a student's board fetches one for the page buttons.
class tst_SimBoardPages : public QObject
{
    Q_OBJECT
private slots:
    void boardFetchesAStoredPage();
};

void tst_SimBoardPages::boardFetchesAStoredPage()
{
    QTemporaryDir store;
    QTemporaryDir data;
    FakeFileServer files(store.path());
    QVERIFY(files.listen());
    QVERIFY(SimBoardPages::store(files));
    g_strFileServerHost = "127.0.0.1";
    g_nFileServerPort = files.port();
    g_strAppDataPath = data.path() + "/";
    g_nRoomId = SimBoardPages::kRoomId;
    g_nUserId = 1002;
    g_nOperatorUserId = g_nClassingUserId = SimBoardPages::kUploaderId;

    WidgetBlackboard board;
    board.resize(800, 450);
    board.show();
    QSignalSpy shown(&board, &WidgetBlackboard::signal_TeachingPlanComplete);
    BoardMessage::Shown page;
    page.fileType = BoardMessage::ShowsPage;
    page.fileName = SimBoardPages::baseName();
    page.curPage = 2;
    page.totalPageCount = SimBoardPages::kPageCount;
    page.uploaderUserId = SimBoardPages::kUploaderId;
    board.slot_McuGraffiti(BoardMessage::showPicture(SimBoardPages::kUploaderId, page));
    QVERIFY(shown.wait(10000));
    QCOMPARE(board.currentFileName(), SimBoardPages::fileNames().at(1));
    QCOMPARE(board.adaptSurface()->m_Picture.size(), QSize(1240, 1754));
}

KUVO_TEST_MAIN(tst_SimBoardPages)
#include "tst_SimBoardPages.moc"
