#include "core/TerminationWatch.h"

#include "TestMain.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <csignal>
#include <functional>

// One request to stop ends the application's loop, also from inside modal runs over it:
// each run returns, and so does the loop under them, with 0.
class tst_TerminationWatch : public QObject
{
    Q_OBJECT
private slots:
    void oneSignalEndsTheApplicationLoopFromAModal_data();
    void oneSignalEndsTheApplicationLoopFromAModal();
    void aHolderHoldsTheEndUntilItGoes_data();
    void aHolderHoldsTheEndUntilItGoes();
};

void tst_TerminationWatch::oneSignalEndsTheApplicationLoopFromAModal_data()
{
    QTest::addColumn<int>("depth");
    QTest::newRow("no modal") << 0;
    QTest::newRow("one modal") << 1;
    QTest::newRow("modal over modal") << 2;
}

void tst_TerminationWatch::oneSignalEndsTheApplicationLoopFromAModal()
{
    QFETCH(int, depth);
    TerminationWatch watch;
    int opened = 0;
    std::function<void()> open = [&] {
        if (opened == depth) {
            ::raise(SIGTERM);
            return;
        }
        ++opened;
        QDialog notice;
        QTimer::singleShot(0, &notice, open);
        notice.exec();
    };
    QTimer::singleShot(0, open);
    // A run that misses the request ends here instead of hanging the test.
    QTimer fuse;
    fuse.setSingleShot(true);
    connect(&fuse, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    fuse.start(10000);
    const int code = QCoreApplication::exec();
    QCOMPARE(opened, depth);
    QCOMPARE(code, 0);
    QVERIFY(watch.wasRequested());
}

void tst_TerminationWatch::aHolderHoldsTheEndUntilItGoes_data()
{
    QTest::addColumn<bool>("isAskedAgain");
    QTest::newRow("the holder goes") << false;
    QTest::newRow("a second request") << true;
}

// A window that must take its leave first holds the end: it hears the request, and the
// loop ends once it is gone; a second request does not wait for it.
void tst_TerminationWatch::aHolderHoldsTheEndUntilItGoes()
{
    QFETCH(bool, isAskedAgain);
    TerminationWatch watch;
    QPointer<QObject> holder = new QObject;
    watch.holdEnd(holder);
    int requests = 0;
    bool wasHolderThereAtTheEnd = false;
    connect(&watch, &TerminationWatch::signal_ending_requested, [&] {
        ++requests;
        if (isAskedAgain)
            ::raise(SIGTERM);
        else
            QTimer::singleShot(50, holder, [&holder] { delete holder; });
    });
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QTimer fuse;
    fuse.setSingleShot(true);
    connect(&fuse, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    fuse.start(10000);
    const int code = QCoreApplication::exec();
    wasHolderThereAtTheEnd = !holder.isNull();
    delete holder;
    QCOMPARE(code, 0);
    QCOMPARE(requests, 1);
    QCOMPARE(wasHolderThereAtTheEnd, isAskedAgain);
}

KUVO_TEST_MAIN(tst_TerminationWatch)
#include "tst_TerminationWatch.moc"
