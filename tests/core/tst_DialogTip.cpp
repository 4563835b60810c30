/*
 * Drives a modal message box through SetTipContent, which fills it, and exec, which blocks until
 * the box ends with a result. Because exec blocks, a test that opens the box first registers its
 * reaction with ModalCloser, and that reaction runs inside the box's own event loop. Several fills
 * of one box are also checked, since a later fill has to undo what an earlier one left behind.
 */
#include "core/DialogTip.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>

class tst_DialogTip : public QObject
{
    Q_OBJECT
private slots:
    void execResult_data();
    void execResult();
    void emptyOkCaptionClosesItselfAfterTime();
    void refillRestoresOrHidesCancel();
    void secondFillStopsFirstTimer();
    void noticeDuringOpenBoxReplacesIt();
};

// Matches on the object name and gives null when nothing matches, so a child renamed in the dialog
// has to be renamed in these tests too.
static QWidget *child(DialogTip &box, const char *name)
{
    return box.findChild<QWidget *>(name);
}

void tst_DialogTip::execResult_data()
{
    QTest::addColumn<QString>("button");   // empty: press Escape
    QTest::addColumn<int>("result");
    QTest::newRow("ok") << "PButtonOk" << 1;
    QTest::newRow("cancel") << "PButtonCancel" << 0;
    QTest::newRow("close") << "PButtonClose" << 0;
    QTest::newRow("escape") << QString() << 0;
}

void tst_DialogTip::execResult()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    DialogTip box;
    box.SetTipContent("删除这个文件吗？", "确定", "取消", 0, true);
    if (button.isEmpty())
        ModalCloser::pressKey(Qt::Key_Escape);
    else
        ModalCloser::clickButton(button);
    QCOMPARE(box.exec(), result);
}

void tst_DialogTip::emptyOkCaptionClosesItselfAfterTime()
{
    DialogTip box;
    QElapsedTimer clock;
    clock.start();
    box.SetTipContent("网络异常，请求失败！", QString(), QString(), 100, true);
    // Sampled while the box is open: once exec has returned, the box is hidden and isVisible would
    // be false for its children in any case.
    bool wereButtonsHidden = false;
    ModalCloser::whenShown([&](QWidget *) {
        wereButtonsHidden = !child(box, "WidgetBottom")->isVisible();
    });
    QCOMPARE(box.exec(), 0);
    QVERIFY(wereButtonsHidden);
    QVERIFY(clock.elapsed() >= 90);   // a coarse timer may fire 5 % early
    QVERIFY(clock.elapsed() < 3000);
}

void tst_DialogTip::refillRestoresOrHidesCancel()
{
    DialogTip box;
    auto *cancel = qobject_cast<QPushButton *>(child(box, "PButtonCancel"));
    auto *ok = qobject_cast<QPushButton *>(child(box, "PButtonOk"));
    box.SetTipContent("a", "是", "否", 0, true);
    // The box is never shown in this test, so isVisible would be false throughout; isHidden tells
    // whether the widget itself was hidden.
    QVERIFY(!cancel->isHidden());
    QCOMPARE(cancel->text(), QString("否"));
    QCOMPARE(ok->text(), QString("是"));
    box.SetTipContent("b", "确定", QString(), 0, false);
    QVERIFY(cancel->isHidden());
    QVERIFY(!child(box, "WidgetBottom")->isHidden());
    box.SetTipContent("c", "确定", "取消", 0, true);
    QVERIFY(!cancel->isHidden());
    box.SetTipContent("d", QString(), QString(), 0, true);
    QVERIFY(child(box, "WidgetBottom")->isHidden());
    QCOMPARE(qobject_cast<QLabel *>(child(box, "LabelContent"))->text(), QString("d"));
}

void tst_DialogTip::secondFillStopsFirstTimer()
{
    DialogTip box;
    box.SetTipContent("first", QString(), QString(), 50, true);
    // Time 0 sets no limit of its own, so a 50 ms timer surviving from the first fill would close
    // the box before the look at 250 ms.
    box.SetTipContent("second", QString(), QString(), 0, true);
    // Well past the first fill's time the box must still be open.
    bool wasOpenLater = false;
    ModalCloser::whenShown([&](QWidget *) {
        QTimer::singleShot(250, &box, [&] {
            wasOpenLater = box.isVisible();
            box.reject();
        });
    });
    QCOMPARE(box.exec(), 0);
    QVERIFY(wasOpenLater);
}

void tst_DialogTip::noticeDuringOpenBoxReplacesIt()
{
    DialogTip box;
    box.SetTipContent("question", "确定", "取消", 0, true);
    // Neither exec is expected to give 99, so a reaction that never ran would show. The inner exec
    // finds the box already running and gives -1.
    int nestedResult = 99;
    ModalCloser::whenShown([&](QWidget *) {
        box.SetTipContent("网络异常，", QString(), QString(), 50, true);
        nestedResult = box.exec();
    });
    QCOMPARE(box.exec(), 0);   // closed by the newer fill's timer
    QCOMPARE(nestedResult, -1);
    QCOMPARE(qobject_cast<QLabel *>(child(box, "LabelContent"))->text(), QString("网络异常，"));
}

KUVO_TEST_MAIN(tst_DialogTip)
#include "tst_DialogTip.moc"
