#include "core/PagingWindow.h"

#include "TestMain.h"

// The paging row of the platform's paged lists: which numbers the ten buttons show,
// which of them are visible and checked, and where the moves lead.
class tst_PagingWindow : public QObject
{
    Q_OBJECT
private slots:
    void window_data();
    void window();
};

void tst_PagingWindow::window_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("totalPages");
    QTest::addColumn<int>("firstNumber");
    QTest::addColumn<int>("visibleButtons");   // the first ones; the rest hidden
    QTest::addColumn<int>("checkedButton");
    QTest::addColumn<bool>("isBarVisible");
    QTest::addColumn<QList<int>>("moves");     // first, previous, next, last

    // The last group holds only five pages: the other five buttons go.
    QTest::newRow("25 pages, page 21") << 21 << 25 << 21 << 5 << 0 << true << QList<int>{1, 20, 22, 25};
    // A multiple of ten still belongs to the group below it, checked on its tenth button.
    QTest::newRow("25 pages, page 20") << 20 << 25 << 11 << 10 << 9 << true << QList<int>{1, 19, 21, 25};
    QTest::newRow("25 pages, last page") << 25 << 25 << 21 << 5 << 4 << true << QList<int>{1, 24, 25, 25};
    QTest::newRow("10 pages, page 10") << 10 << 10 << 1 << 10 << 9 << true << QList<int>{1, 9, 10, 10};
    QTest::newRow("3 pages, page 1") << 1 << 3 << 1 << 3 << 0 << true << QList<int>{1, 1, 2, 3};
    QTest::newRow("no pages") << 1 << 0 << 1 << 0 << 0 << false << QList<int>{1, 1, 1, 0};
}

void tst_PagingWindow::window()
{
    QFETCH(int, page);
    QFETCH(int, totalPages);
    QFETCH(int, firstNumber);
    QFETCH(int, visibleButtons);
    QFETCH(int, checkedButton);
    QFETCH(bool, isBarVisible);
    QFETCH(QList<int>, moves);

    const PagingWindow window(page, totalPages);
    QList<bool> visible;
    QList<bool> expectedVisible;
    for (int button = 0; button < PagingWindow::kButtonCount; ++button) {
        QCOMPARE(window.numberOn(button), firstNumber + button);
        visible << window.isButtonVisible(button);
        expectedVisible << (button < visibleButtons);
    }
    QCOMPARE(visible, expectedVisible);
    QCOMPARE(window.checkedButton(), checkedButton);
    QCOMPARE(window.isBarVisible(), isBarVisible);
    QCOMPARE((QList<int>{window.firstPage(), window.previousPage(), window.nextPage(), window.lastPage()}), moves);
}

KUVO_TEST_GUILESS_MAIN(tst_PagingWindow)
#include "tst_PagingWindow.moc"
