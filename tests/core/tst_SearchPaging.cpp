#include "core/SearchPaging.h"

#include "TestMain.h"

// Each row runs a few steps on a fresh paging and then asks for the next page:
//   "begin"      a new search (its generation: 1 for the first, 2 for the second ...)
//   "accept N"   a reply of generation N arrives
//   "shown T"    the accepted page was shown, of T pages in all
//   "next"       the "more" button asks for the next page
class tst_SearchPaging : public QObject
{
    Q_OBJECT
private slots:
    void pagesFollowThePlatformsCount_data();
    void pagesFollowThePlatformsCount();
    void lateReplyIsDroppedAndChangesNothing();
    void newSearchForgetsTheOldOne();
};

void tst_SearchPaging::pagesFollowThePlatformsCount_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("nextPage");
    QTest::addColumn<bool>("hasMore");
    QTest::addColumn<bool>("isLoading");

    QTest::newRow("nothing searched") << QStringList{} << 0 << false << false;
    QTest::newRow("first page on its way") << QStringList{"begin"} << 0 << false << true;
    // The first reply failed: nothing is shown, so nothing says that more exist.
    QTest::newRow("first page failed") << QStringList{"begin", "accept 1"} << 0 << false << false;
    QTest::newRow("one of three shown") << QStringList{"begin", "accept 1", "shown 3"} << 2 << true << true;
    QTest::newRow("second click while loading")
        << QStringList{"begin", "accept 1", "shown 3", "next"} << 0 << true << true;
    QTest::newRow("second page shown") << QStringList{"begin", "accept 1", "shown 3", "next", "accept 1", "shown 3"}
                                       << 3 << true << true;
    QTest::newRow("last page") << QStringList{"begin", "accept 1", "shown 2", "next", "accept 1", "shown 2"} << 0
                               << false << false;
    QTest::newRow("only page") << QStringList{"begin", "accept 1", "shown 1"} << 0 << false << false;
    QTest::newRow("no results") << QStringList{"begin", "accept 1", "shown 0"} << 0 << false << false;
    // A later page failed: the same page may be asked for again.
    QTest::newRow("later page failed") << QStringList{"begin", "accept 1", "shown 3", "next", "accept 1"} << 2 << true
                                       << true;
    QTest::newRow("late reply while loading")
        << QStringList{"begin", "begin", "accept 1"} << 0 << false << true;
}

void tst_SearchPaging::pagesFollowThePlatformsCount()
{
    QFETCH(QStringList, steps);
    QFETCH(int, nextPage);
    QFETCH(bool, hasMore);
    QFETCH(bool, isLoading);
    SearchPaging paging;
    for (const QString &step : steps) {
        const QStringList words = step.split(' ');
        if (words.at(0) == "begin")
            paging.begin("数学");
        else if (words.at(0) == "accept")
            paging.accept(words.at(1).toInt());
        else if (words.at(0) == "shown")
            paging.pageShown(words.at(1).toInt());
        else if (words.at(0) == "next")
            paging.nextPage();
    }
    QCOMPARE(paging.nextPage(), nextPage);
    QCOMPARE(paging.hasMore(), hasMore);
    QCOMPARE(paging.isLoading(), isLoading);
}

void tst_SearchPaging::lateReplyIsDroppedAndChangesNothing()
{
    SearchPaging paging;
    const int first = paging.begin("张");
    const int second = paging.begin("李");
    QVERIFY(first != second);
    QVERIFY(!paging.accept(first));
    QVERIFY(paging.isLoading());
    QVERIFY(paging.accept(second));
    paging.pageShown(2);
    QCOMPARE(paging.pagesShown(), 1);
    QCOMPARE(paging.text(), QString("李"));
    QCOMPARE(paging.generation(), second);
}

void tst_SearchPaging::newSearchForgetsTheOldOne()
{
    SearchPaging paging;
    paging.begin("张");
    paging.accept(1);
    paging.pageShown(5);
    QCOMPARE(paging.nextPage(), 2);
    paging.begin("");
    QCOMPARE(paging.pagesShown(), 0);
    QVERIFY(!paging.hasMore());
    QCOMPARE(paging.text(), QString());
    QCOMPARE(paging.nextPage(), 0);
}

KUVO_TEST_GUILESS_MAIN(tst_SearchPaging)
#include "tst_SearchPaging.moc"
