/*
 * Checks that the trophy picture is a multi-frame animation with no repeat, and that the dialog
 * rejects and hides itself once per play, also when the same dialog is played again.
 */
#include "classroom_tools/DialogTrophy.h"

#include "TestMain.h"

#include <QLabel>
#include <QMovie>
#include <QSignalSpy>

class tst_DialogTrophy : public QObject
{
    Q_OBJECT
private slots:
    void pictureIsAnAnimationThatRunsOnce();
    void eachPlayRunsOnceAndRejects();
};

void tst_DialogTrophy::pictureIsAnAnimationThatRunsOnce()
{
    DialogTrophy trophy;
    QMovie *movie = trophy.findChild<QLabel *>("LabelTrophy")->movie();
    QVERIFY(movie);
    QVERIFY(movie->isValid());
    QVERIFY(movie->frameCount() > 1);
    // The frame rectangle belongs to the current frame, so the first frame must be decoded before
    // its size is read.
    QVERIFY(movie->jumpToFrame(0));
    QCOMPARE(movie->frameRect().size(), QSize(560, 450));
    // No repeat count in the file: 0 repeats, so one run.
    QCOMPARE(movie->loopCount(), 0);
}

void tst_DialogTrophy::eachPlayRunsOnceAndRejects()
{
    DialogTrophy trophy;
    QSignalSpy rejected(&trophy, &QDialog::rejected);
    trophy.play();
    trophy.show();
    QVERIFY(rejected.wait(10000));
    QVERIFY(!trophy.isVisible());
    // Nothing more comes until the classroom plays the next trophy.
    QVERIFY(!rejected.wait(800));

    trophy.play();
    trophy.show();
    QVERIFY(trophy.isVisible());
    QVERIFY(rejected.wait(10000));
    // The spy keeps counting over both plays: one rejection from each makes 2.
    QCOMPARE(rejected.count(), 2);
    QVERIFY(!trophy.isVisible());
}

KUVO_TEST_MAIN(tst_DialogTrophy)
#include "tst_DialogTrophy.moc"
