/*
 * Checks the updater's two dialogs without a person at the screen: the notice must return the
 * exec() result that belongs to the clicked button, both windows must be frameless, and the
 * pictures must load from resources compiled into the program.
 */
#include "DialogDownloadProgress.h"
#include "DialogUpdateTip.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QPushButton>

class tst_UpdaterDialogs : public QObject
{
    Q_OBJECT
private slots:
    void noticeButtonsDecide_data();
    void noticeButtonsDecide();
    void noticeIsFramelessWithTwoButtons();
    void picturesAreBuiltIn();
};

void tst_UpdaterDialogs::noticeButtonsDecide_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("upgrade accepts") << "btnOK" << int(QDialog::Accepted);
    QTest::newRow("close rejects") << "btnClose" << int(QDialog::Rejected);
}

void tst_UpdaterDialogs::noticeButtonsDecide()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    DialogUpdateTip tip;
    // Has to come before exec(), which blocks in its own event loop until the dialog closes;
    // placed after it, this call could not help to close the dialog.
    ModalCloser::clickButton(button);
    QCOMPARE(tip.exec(), result);
}

void tst_UpdaterDialogs::noticeIsFramelessWithTwoButtons()
{
    DialogUpdateTip tip;
    QVERIFY(tip.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(tip.findChildren<QAbstractButton *>().size(), 2);

    DialogDownloadProgress progress;
    QVERIFY(progress.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(progress.findChildren<QAbstractButton *>().isEmpty());
}

void tst_UpdaterDialogs::picturesAreBuiltIn()
{
    DialogUpdateTip tip;
    QVERIFY(!QPixmap(":/res/升级弹框_03.png").isNull());
    QVERIFY(!tip.windowIcon().isNull());
}

KUVO_TEST_MAIN(tst_UpdaterDialogs)
#include "tst_UpdaterDialogs.moc"
