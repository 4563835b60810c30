/*
 * Checks a dialog that leaves the choice of a file to a separate program and takes the answer from
 * its standard output or from an INI file. A shell script plays that program; two environment
 * variables choose its behaviour and its answer, and it records its arguments in the home folder.
 * The script is installed once for all tests, while init clears the variables and the INI file
 * before every row. exec blocks until the picker is over, and m_Content then holds the answer.
 */
#include "core/HfileDialog.h"

#include "TestMain.h"

#include <QElapsedTimer>

// The dialog starts "HFileDialog" from the program folder, which for a test is the test
// executable's folder: the fake picker below is written there for this run only.
static const char kFakePicker[] = R"(#!/bin/sh
printf '%s\n' "$@" > "$HOME/picker-args"
case "$FAKE_PICKER_MODE" in
  stdout) printf '%s' "$FAKE_PICKER_ANSWER" | base64 -w0 ;;
  split) printf '%s' "$FAKE_PICKER_ANSWER" | base64 -w0 | head -c 6; sleep 0.2
         printf '%s' "$FAKE_PICKER_ANSWER" | base64 -w0 | tail -c +7 ;;
  ini) mkdir -p "$HOME/AppData/Local"
       printf '[set]\nHFileDialog=%s\n' "$FAKE_PICKER_ANSWER" > "$HOME/AppData/Local/HFileDialog.ini" ;;
  hang) exec sleep 60 ;;
esac
exit 0
)";

class tst_HfileDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void answerReachesCaller_data();
    void answerReachesCaller();
    void argumentsAreBase64OfUtf8();
    void loginElsewhereEndsThePicker();
    void missingPickerCountsAsCancel();

private:
    // Must stay the same path as the one the script writes to under $HOME.
    static QString iniFile() { return QDir::homePath() + "/AppData/Local/HFileDialog.ini"; }
    QString m_picker;
};

void tst_HfileDialog::initTestCase()
{
    m_picker = QCoreApplication::applicationDirPath() + "/HFileDialog";
    QFile picker(m_picker);
    QVERIFY(picker.open(QIODevice::WriteOnly | QIODevice::Truncate));
    picker.write(kFakePicker);
    // Closing writes out the buffered text, so the script is complete before it is started.
    picker.close();
    QVERIFY(picker.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void tst_HfileDialog::cleanupTestCase()
{
    QFile::remove(m_picker);
}

void tst_HfileDialog::init()
{
    // An answer left by an earlier row would otherwise be taken for this row's, for instance in
    // "cancelled".
    QFile::remove(iniFile());
    qunsetenv("FAKE_PICKER_MODE");
    qunsetenv("FAKE_PICKER_ANSWER");
}

void tst_HfileDialog::answerReachesCaller_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("staleAnswer");
    QTest::addColumn<QString>("expected");
    const QString chinese = "/home/用户/图片/头像 1.png";
    QTest::newRow("standard output") << QByteArray("stdout") << QString() << chinese;
    // The cut falls after 6 base64 characters, inside a group of four, so decoding each piece by
    // itself would spoil the text; the output has to be joined first.
    QTest::newRow("standard output in two pieces") << QByteArray("split") << QString() << chinese;
    QTest::newRow("standard output wins over ini") << QByteArray("stdout") << "/old.png" << chinese;
    QTest::newRow("ini file") << QByteArray("ini") << QString() << chinese;
    // The script has no branch for "cancel": it prints nothing and ends with 0.
    QTest::newRow("cancelled") << QByteArray("cancel") << QString() << QString();
    // The client takes the INI file as it finds it: clearing an earlier answer is the
    // picker's.
    QTest::newRow("nothing on standard output, an answer in the ini")
        << QByteArray("cancel") << "/old.png" << "/old.png";
}

void tst_HfileDialog::answerReachesCaller()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, staleAnswer);
    QFETCH(QString, expected);
    if (!staleAnswer.isEmpty()) {
        // The block ends the life of this QSettings, which writes the file to disk before the
        // picker starts.
        QSettings ini(iniFile(), QSettings::IniFormat);
        ini.setValue("set/HFileDialog", staleAnswer);
    }
    qputenv("FAKE_PICKER_MODE", mode);
    qputenv("FAKE_PICKER_ANSWER", "/home/用户/图片/头像 1.png");

    HfileDialog dialog("getOpenFileName", "选择头像", QDir::homePath(), "图片(*.png *.jpg)");
    // The result is 0 with and without an answer, so only m_Content tells a choice from a cancel.
    QCOMPARE(dialog.exec(), 0);
    QCOMPARE(dialog.m_Content, expected);
    // Read, never written or removed.
    if (!staleAnswer.isEmpty() && mode != "ini")
        QCOMPARE(QSettings(iniFile(), QSettings::IniFormat).value("set/HFileDialog").toString(), staleAnswer);
}

void tst_HfileDialog::argumentsAreBase64OfUtf8()
{
    qputenv("FAKE_PICKER_MODE", "cancel");
    HfileDialog dialog("getSaveFileName", "保存课件", "/home/老师/文档", "图片(*.png *.jpg *.jpeg)");
    dialog.exec();

    QFile args(QDir::homePath() + "/picker-args");
    QVERIFY(args.open(QIODevice::ReadOnly));
    // The script prints one argument per line, and the last line break adds an empty piece at the
    // end. The first argument travels as plain text, the other three as base64.
    const QList<QByteArray> lines = args.readAll().split('\n');
    QVERIFY(lines.size() >= 4);
    QCOMPARE(lines[0], QByteArray("getSaveFileName"));
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(lines[1])), QString("保存课件"));
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(lines[2])), QString("/home/老师/文档"));
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(lines[3])),
             QString("图片(*.png *.jpg *.jpeg)"));
}

void tst_HfileDialog::loginElsewhereEndsThePicker()
{
    qputenv("FAKE_PICKER_MODE", "hang");
    HfileDialog dialog("getOpenFileName", "c", "/", "*");
    // Timers run while the picker waits, as a login elsewhere arrives by the network.
    QTimer::singleShot(0, &dialog, &HfileDialog::slot_SelfLogin);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(dialog.exec(), 0);
    // The script would sleep for 60 seconds, so returning within 10 shows that it was ended early.
    QVERIFY2(clock.elapsed() < 10000, "the picker was not ended");
    QCOMPARE(dialog.m_Content, QString());
}

void tst_HfileDialog::missingPickerCountsAsCancel()
{
    QVERIFY(QFile::rename(m_picker, m_picker + ".away"));
    HfileDialog dialog("getOpenFileName", "c", "/", "*");
    const int result = dialog.exec();
    // Put back before the comparisons: a failing one leaves the function at once, and
    // cleanupTestCase would then not find the script under its name.
    QVERIFY(QFile::rename(m_picker + ".away", m_picker));
    QCOMPARE(result, 0);
    QCOMPARE(dialog.m_Content, QString());
}

KUVO_TEST_MAIN(tst_HfileDialog)
#include "tst_HfileDialog.moc"
