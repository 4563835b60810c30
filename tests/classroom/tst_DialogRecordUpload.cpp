/*
 * Drives a real, shown dialog through its child widgets, the way a user would: text and price go
 * in, a button is clicked, and the outcome is read from visibility, the dialog result, recorded
 * notices and a spy on signal_SendDescribePrice. Qt Test calls init() and cleanup() around each
 * data row, so a row starts with a new dialog and nothing typed earlier leaks into it. The last
 * test instead reuses one dialog for two runs, because what survives between them is what it
 * checks.
 */
#include "classroom/DialogRecordUpload.h"

#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

// The dialog that describes a finished recording: it refuses a description outside 10 to
// 100 characters and stays open, hands name, description and price over once, and keeps
// what was typed for the next recording.
class tst_DialogRecordUpload : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void okChecksTheLength_data();
    void okChecksTheLength();
    void cancelAndCloseHandNothingOver_data();
    void cancelAndCloseHandNothingOver();
    void keepsDescriptionAndPriceForTheNextRun();

private:
    void click(const char *button);
    void type(const QString &describe, double price);

    std::unique_ptr<DialogRecordUpload> m_dialog;
};

void tst_DialogRecordUpload::init()
{
    m_dialog = std::make_unique<DialogRecordUpload>();
    m_dialog->setRecordName(QStringLiteral("2001_1700000000"));
    m_dialog->show();
}

void tst_DialogRecordUpload::cleanup()
{
    m_dialog.reset();
}

void tst_DialogRecordUpload::click(const char *button)
{
    // The button is found by its object name, so the names used here must stay equal to those set
    // in the dialog.
    QTest::mouseClick(m_dialog->findChild<QPushButton *>(button), Qt::LeftButton);
}

void tst_DialogRecordUpload::type(const QString &describe, double price)
{
    // These two writes replace the whole input. setValue clamps to the box's range and rounds to
    // its decimals, so a test price has to fit both to come back unchanged.
    m_dialog->findChild<QTextEdit *>("TEditDescribe")->setPlainText(describe);
    m_dialog->findChild<QDoubleSpinBox *>("DSBoxPrice")->setValue(price);
}

void tst_DialogRecordUpload::okChecksTheLength_data()
{
    QTest::addColumn<QString>("describe");
    QTest::addColumn<QString>("notice");
    // The limits count characters, not bytes: nine of these take 27 bytes in UTF-8, so a byte
    // count would wrongly let this row pass the minimum of ten. An empty notice column marks the
    // rows that must be accepted.
    QTest::newRow("nine") << QString(9, QChar(0x8BFE)) << "内容过短！";
    QTest::newRow("ten") << QString(10, QChar(0x8BFE)) << "";
    QTest::newRow("hundred") << QString(100, 'a') << "";
    QTest::newRow("hundred and one") << QString(101, 'a') << "内容过长！";
}

void tst_DialogRecordUpload::okChecksTheLength()
{
    QFETCH(QString, describe);
    QFETCH(QString, notice);
    // The spy has to be connected before the click, since it records only later emissions.
    QSignalSpy handedOver(m_dialog.get(), &DialogRecordUpload::signal_SendDescribePrice);
    type(describe, 12.5);
    NoticeRecorder notices;
    click("PButtonOk");
    if (!notice.isEmpty()) {
        QCOMPARE(notices.texts(), QStringList{notice});
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(handedOver.count(), 0);
        // A refused row ends here; the checks below hold for an accepted description.
        return;
    }
    QVERIFY(notices.texts().isEmpty());
    QVERIFY(!m_dialog->isVisible());
    // A hidden dialog could have been accepted or rejected, so the result is compared as well.
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(handedOver.count(), 1);
    QCOMPARE(handedOver.at(0).at(0).toString(), QStringLiteral("2001_1700000000"));
    QCOMPARE(handedOver.at(0).at(1).toString(), describe);
    QCOMPARE(handedOver.at(0).at(2).toDouble(), 12.5);
}

void tst_DialogRecordUpload::cancelAndCloseHandNothingOver_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("cancel") << "PButtonCancel";
    QTest::newRow("close") << "PButtonClose";
}

void tst_DialogRecordUpload::cancelAndCloseHandNothingOver()
{
    QFETCH(QString, button);
    QSignalSpy handedOver(m_dialog.get(), &DialogRecordUpload::signal_SendDescribePrice);
    // Thirteen characters lie within 10 to 100, so the length check cannot be what keeps the
    // signal from being sent.
    type(QStringLiteral("这节课讲因式分解的三种方法"), 3);
    click(button.toLatin1().constData());
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QCOMPARE(handedOver.count(), 0);
}

void tst_DialogRecordUpload::keepsDescriptionAndPriceForTheNextRun()
{
    QSignalSpy handedOver(m_dialog.get(), &DialogRecordUpload::signal_SendDescribePrice);
    type(QStringLiteral("这节课讲因式分解的三种方法"), 9.9);
    click("PButtonOk");
    // Only the name is renewed. type() is not called again, so the second click can deliver the
    // text and 9.9 only if the dialog kept them.
    m_dialog->setRecordName(QStringLiteral("2001_1700000100"));
    m_dialog->show();
    click("PButtonOk");
    // The spy spans both runs: index 0 is the first recording and index 1 the second.
    QCOMPARE(handedOver.count(), 2);
    QCOMPARE(handedOver.at(1).at(0).toString(), QStringLiteral("2001_1700000100"));
    QCOMPARE(handedOver.at(1).at(1).toString(), QStringLiteral("这节课讲因式分解的三种方法"));
    QCOMPARE(handedOver.at(1).at(2).toDouble(), 9.9);
}

KUVO_TEST_MAIN(tst_DialogRecordUpload)
#include "tst_DialogRecordUpload.moc"
