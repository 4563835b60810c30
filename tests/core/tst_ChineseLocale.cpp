#include "core/ChineseLocale.h"

#include "TestMain.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

// What start-up gives every window of the product, whatever the desktop's language (the
// test runs under the C locale): Qt's own dialogs and buttons and the names of days in
// Chinese.
class tst_ChineseLocale : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void standardButtonsSpeakChinese_data();
    void standardButtonsSpeakChinese();
    void fileDialogSpeaksChinese_data();
    void fileDialogSpeaksChinese();
    void datesUseChineseNames();
};

void tst_ChineseLocale::initTestCase()
{
    // Without the install everything below is English: the C locale's names and Qt's
    // untranslated texts.
    QCOMPARE(QLocale().dayName(5, QLocale::ShortFormat), QString("Fri"));
    QVERIFY(ChineseLocale::install(*qApp));
}

void tst_ChineseLocale::standardButtonsSpeakChinese_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("open") << int(QDialogButtonBox::Open) << "打开";
    QTest::newRow("save") << int(QDialogButtonBox::Save) << "保存";
    QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << "取消";
}

void tst_ChineseLocale::standardButtonsSpeakChinese()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    const auto standard = static_cast<QDialogButtonBox::StandardButton>(button);
    QDialogButtonBox box(standard);
    QCOMPARE(box.button(standard)->text(), text);
}

void tst_ChineseLocale::fileDialogSpeaksChinese_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("look in") << "lookInLabel" << "查找范围：";
    QTest::newRow("file name") << "fileNameLabel" << "文件名称(&N)：";
    QTest::newRow("files of type") << "fileTypeLabel" << "文件类型：";
}

// The picker program shows Qt's own file dialog, built by the same library call.
void tst_ChineseLocale::fileDialogSpeaksChinese()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *shown = dialog.findChild<QLabel *>(label);
    QVERIFY(shown);
    QCOMPARE(shown->text(), text);
}

void tst_ChineseLocale::datesUseChineseNames()
{
    const QDate friday(2026, 12, 18);
    QCOMPARE(QLocale().toString(friday, "yyyy年MM月dd日  ddd"), QString("2026年12月18日  周五"));
    QCOMPARE(QLocale().name(), QString("zh_CN"));
    // Widgets made afterwards take the default locale: date edits and calendars too.
    QCOMPARE(QWidget().locale().name(), QString("zh_CN"));
}

KUVO_TEST_MAIN(tst_ChineseLocale)
#include "tst_ChineseLocale.moc"
