/*
 * Checks how a string is fitted into a pixel width: a label and a button cut it and add dots,
 * another label breaks it into lines. The font is set for the whole application before the first
 * row and again on each widget, since the pixel sums behind the rows hold for that font alone.
 * Each _data function fills the table that the test of the same name fetches by column name.
 */
#include "core/PushButtonSubLength.h"
#include "core/QLabelWrapable.h"
#include "core/QlableSubLength.h"

#include "TestMain.h"

// The expected texts hold for the CJK font the setup installs, at 12 points: every
// character of the rows is 17 pixels apart, "..." is 13 wide and "." 3.
static QFont cjkFont()
{
    return QFont("WenQuanYi Micro Hei", 12);
}

class tst_TextWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void elidesToWidth_data();
    void elidesToWidth();
    void wrapsAtWidth_data();
    void wrapsAtWidth();
};

void tst_TextWidgets::initTestCase()
{
    // Widgets measure some widths when they are made, so they are made in this font.
    QApplication::setFont(cjkFont());
    // QFont quietly takes another family when the named one is missing. A failure here keeps the
    // rows from running against other widths.
    QCOMPARE(QFontInfo(cjkFont()).family(), QString("WenQuanYi Micro Hei"));
}

void tst_TextWidgets::elidesToWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("widthLimit");
    QTest::addColumn<QString>("shown");
    const QString ten = "一二三四五六七八九十";
    // Five characters and the dots take 5 * 17 + 13 = 98 pixels of the 110; a sixth would make it
    // 115.
    QTest::newRow("too wide: prefix and dots") << ten << 110 << "一二三四五...";
    // The same 98 pixels would leave only 2 of 100, so four characters stay: 4 * 17 + 13 = 81.
    QTest::newRow("dots too close to the edge drop one more") << ten << 100 << "一二三四...";
    QTest::newRow("fits with room") << ten << 200 << ten;
    QTest::newRow("fits without room for two dots") << ten << 170 << "一二三四五六...";
    QTest::newRow("two characters always whole") << "一二" << 1 << "一二";
    QTest::newRow("three characters always whole") << "abc" << 1 << "abc";
    QTest::newRow("four characters down to dots") << "一二三四" << 1 << "...";
    QTest::newRow("empty") << QString() << 0 << QString();
}

void tst_TextWidgets::elidesToWidth()
{
    QFETCH(QString, text);
    QFETCH(int, widthLimit);
    QFETCH(QString, shown);
    // The full text goes to the tooltip only when something was cut; a text shown whole must leave
    // it empty.
    const QString tooltip = shown == text ? QString() : text;

    QlableSubLength label;
    label.setFont(cjkFont());
    PushButtonSubLength button;
    button.setFont(cjkFont());
    label.setElidedText(text, widthLimit);
    button.setElidedText(text, widthLimit);

    QCOMPARE(label.text(), shown);
    QCOMPARE(label.toolTip(), tooltip);
    QCOMPARE(button.text(), shown);
    QCOMPARE(button.toolTip(), tooltip);
}

void tst_TextWidgets::wrapsAtWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("wrapped");
    // Width 130 leaves 100 after the two "中" of margin: six characters reach it.
    QTest::newRow("lines end on the character reaching the width")
        << "一二三四五六七八九十一二三四" << 130 << "一二三四五六\n七八九十一二\n三四";
    // Five characters make 85 and the sixth 102, which reaches 100. The break follows it even with
    // no text left.
    QTest::newRow("exact multiple leaves an empty last line")
        << "一二三四五六" << 130 << "一二三四五六\n";
    QTest::newRow("short text unchanged") << "你好" << 130 << "你好";
    // With so little width every character ends its line. The emoji is two UTF-16 units, and a
    // break between them would leave two invalid halves.
    QTest::newRow("emoji pair never split") << "a\U0001F600b" << 31 << "a\n\U0001F600\nb\n";
    QTest::newRow("empty") << QString() << 130 << QString();
}

void tst_TextWidgets::wrapsAtWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, wrapped);
    QLabelWrapable label;
    label.setFont(cjkFont());
    label.setWrapText(text, width);
    QCOMPARE(label.text(), wrapped);
}

KUVO_TEST_MAIN(tst_TextWidgets)
#include "tst_TextWidgets.moc"
