/*
 * Checks where hints of two lines are broken, first on bare labels and then on the forms
 * themselves. One table gives short texts and a width to HintLines::breakAtMark and compares the
 * text it leaves in the label; the other builds a form, finds its hint by object name and reads
 * the breaks from its text. The form check can judge a hint only if its lines fit the label,
 * because the toolkit's own wrapping leaves no trace in the text.
 */
#include "clouddisk/DialogCloudDiskModify.h"
#include "clouddisk/DialogCloudDiskUpload.h"
#include "core/HintLines.h"
#include "core/Startup.h"
#include "courses/WidgetCreateRevise.h"

#include "TestMain.h"

#include <QFontMetrics>
#include <QLabel>

#include <functional>
#include <memory>

namespace {

// The lines a label draws when every line of its text fits its width.
QStringList drawnLines(QLabel *label)
{
    // The font is final only after polishing, when a style sheet has been applied; measured
    // earlier, the widths could belong to another font.
    label->ensurePolished();
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (metrics.horizontalAdvance(line) > label->contentsRect().width())
            return {};   // the toolkit wraps it wherever it can
    }
    return lines;
}

bool startsWithMark(const QString &line)
{
    // The full-width comma and the enumeration comma, which must close a line and not open the
    // next one.
    return line.startsWith(QChar(0xFF0C)) || line.startsWith(QChar(0x3001));
}

} // namespace

// Hints that need two lines break where a reader pauses.
class tst_HintLines : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void breakAtMark_data();
    void breakAtMark();
    void formHintsReadWell_data();
    void formHintsReadWell();
};

void tst_HintLines::initTestCase()
{
    Startup::setFolders();
}

void tst_HintLines::breakAtMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("widthInCharacters");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits one line") << "一二三，四五" << 8 << "一二三，四五";
    // The first six characters end with the second mark and just fill the width of 6, so the break
    // goes there and four characters follow.
    QTest::newRow("last mark that fits") << "一二，三四、五六七八" << 6 << "一二，三四、\n五六七八";
    // Up to the second mark there are nine characters, too many for 7. After the comma the
    // remaining seven just fit.
    QTest::newRow("earlier mark when the later one is too far") << "一二，三四五六七、八" << 7 << "一二，\n三四五六七、八";
    // Six characters up to the enumeration mark would fit as well, yet the comma wins, being the
    // longer pause; the five characters after it fit too.
    QTest::newRow("a comma before a later enumeration mark") << "一二，三四、五六" << 6 << "一二，\n三四、五六";
    QTest::newRow("no mark") << "一二三四五六七八九" << 5 << "一二三四五六七八九";
    // After the only mark eight characters remain for a width of 5, so the text is left as it was.
    QTest::newRow("no break lets both fit") << "一，二三四五六七八九" << 5 << "一，二三四五六七八九";
    QTest::newRow("a mark at the end is no break") << "一二三四五六七，" << 7 << "一二三四五六七，";
}

void tst_HintLines::breakAtMark()
{
    QFETCH(QString, text);
    QFETCH(int, widthInCharacters);
    QFETCH(QString, shown);
    QLabel label(text);
    label.setWordWrap(true);
    // Widths are counted in full-width characters so that the rows hold for whatever font is
    // installed; the extra pixel keeps an exact fit from failing.
    label.setFixedWidth(QFontMetrics(label.font()).horizontalAdvance(QString(widthInCharacters, QChar(0x4E00))) + 1);
    HintLines::breakAtMark(&label);
    QCOMPARE(label.text(), shown);
}

void tst_HintLines::formHintsReadWell_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("hint");
    QTest::newRow("resource upload") << "upload" << "labelTips";
    QTest::newRow("resource edit") << "modify" << "labelTips";
    QTest::newRow("course creation, formats") << "create" << "label";
    QTest::newRow("course creation, sizes") << "create" << "label_11";
}

void tst_HintLines::formHintsReadWell()
{
    QFETCH(QString, form);
    QFETCH(QString, hint);
    const std::map<QString, std::function<QWidget *()>> forms{
        {"upload", [] { return new DialogCloudDiskUpload; }},
        {"modify", [] { return new DialogCloudDiskModify; }},
        {"create", [] { return new WidgetCreateRevise; }},
    };
    std::unique_ptr<QWidget> shown(forms.at(form)());
    auto *label = shown->findChild<QLabel *>(hint);
    QVERIFY(label);
    const QString whole = label->text().remove(QLatin1Char('\n'));
    const QStringList lines = drawnLines(label);
    // Splitting a text gives at least one line, so an empty list means that a line was wider than
    // the label.
    QVERIFY2(!lines.isEmpty(), qPrintable(label->text() + " is left to the toolkit's wrapping"));
    QCOMPARE(lines.join(QString()), whole);
    for (const QString &line : lines) {
        // A single character left alone on a line reads badly, so it fails as well.
        QVERIFY2(line.trimmed().size() > 1, qPrintable(line));
        QVERIFY2(!startsWithMark(line.trimmed()), qPrintable(line));
    }
}

KUVO_TEST_MAIN(tst_HintLines)
#include "tst_HintLines.moc"
