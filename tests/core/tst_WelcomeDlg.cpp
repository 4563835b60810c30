/*
 * Drives the welcome dialog without waiting for real time: a tick is a direct call of
 * timer_timeout(), a click goes to a dot, and the page is then read back from the style sheets of
 * the picture and the dots. The widgets are looked up by object name, so the names here and in the
 * dialog must agree.
 */
#include "core/WelcomeDlg.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>

class tst_WelcomeDlg : public QObject
{
    Q_OBJECT
private slots:
    void advance_data();
    void advance();
    void skipAndEscapeClose_data();
    void skipAndEscapeClose();

private:
    // The page on show, read from what the user sees: the picture and the one lit dot.
    static int shownPage(WelcomeDlg &dialog);
};

static const char *const kDots[] = {"pushButton", "pushButton_2", "pushButton_3",
                                    "pushButton_4", "pushButton_5"};

// Pages count from 0 but pictures from 1, so page 2 needs banner3.png. A negative result matches
// no expected page: -2 for several lit dots, -3 when picture and dot disagree.
int tst_WelcomeDlg::shownPage(WelcomeDlg &dialog)
{
    const QString picture = dialog.findChild<QLabel *>("lblPic")->styleSheet();
    int page = -1;
    for (int i = 0; i < 5; ++i) {
        const QString dot = dialog.findChild<QPushButton *>(kDots[i])->styleSheet();
        if (dot.contains("bannecheck.png")) {
            if (page != -1)
                return -2;   // two lit dots
            page = i;
        }
    }
    if (picture != QString("border-image: url(:/res/welcome/banner%1.png)").arg(page + 1))
        return -3;
    return page;
}

void tst_WelcomeDlg::advance_data()
{
    QTest::addColumn<int>("ticksBefore");
    QTest::addColumn<int>("clickedDot");   // -1: no click
    QTest::addColumn<int>("ticksAfter");
    QTest::addColumn<int>("page");
    QTest::newRow("opens on the first") << 0 << -1 << 0 << 0;
    QTest::newRow("fourth tick shows the fifth") << 4 << -1 << 0 << 4;
    QTest::newRow("fifth tick wraps") << 5 << -1 << 0 << 0;
    QTest::newRow("click shows at once") << 1 << 3 << 0 << 3;
    // The click shows page 3 but leaves the count at 1, so the next tick moves on to page 2 and
    // not to 4.
    QTest::newRow("tick after click follows the timer's count") << 1 << 3 << 1 << 2;
    QTest::newRow("first dot") << 2 << 0 << 0 << 0;
}

void tst_WelcomeDlg::advance()
{
    QFETCH(int, ticksBefore);
    QFETCH(int, clickedDot);
    QFETCH(int, ticksAfter);
    QFETCH(int, page);
    WelcomeDlg dialog;
    dialog.show();
    for (int i = 0; i < ticksBefore; ++i)
        dialog.timer_timeout();
    if (clickedDot >= 0)
        QTest::mouseClick(dialog.findChild<QPushButton *>(kDots[clickedDot]), Qt::LeftButton);
    for (int i = 0; i < ticksAfter; ++i)
        dialog.timer_timeout();
    QCOMPARE(shownPage(dialog), page);
    QVERIFY2(dialog.isVisible(), "advancing never closes the dialog");
}

void tst_WelcomeDlg::skipAndEscapeClose_data()
{
    QTest::addColumn<bool>("isEscape");
    QTest::newRow("skip button") << false;
    QTest::newRow("escape") << true;
}

void tst_WelcomeDlg::skipAndEscapeClose()
{
    QFETCH(bool, isEscape);
    WelcomeDlg dialog;
    // exec() blocks until the dialog closes, so the key or click has to be arranged before it.
    // Both ways must give 0, which is QDialog::Rejected.
    if (isEscape)
        ModalCloser::pressKey(Qt::Key_Escape);
    else
        ModalCloser::clickButton("btnIgnore");
    QCOMPARE(dialog.exec(), 0);
    QVERIFY(!dialog.isVisible());
}

KUVO_TEST_MAIN(tst_WelcomeDlg)
#include "tst_WelcomeDlg.moc"
