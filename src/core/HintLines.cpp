#include "HintLines.h"

#include <QFontMetrics>
#include <QLabel>

namespace HintLines {

namespace {

constexpr QChar kComma(0xFF0C);        // "，"
constexpr QChar kEnumeration(0x3001);  // "、"

} // namespace

void breakAtMark(QLabel *label)
{
    label->ensurePolished();   // the font of the style sheet
    const QString text = label->text();
    const QFontMetrics metrics(label->font());
    const int room = label->contentsRect().width() - 2 * label->margin();
    const auto fits = [&](const QString &line) { return metrics.horizontalAdvance(line) <= room; };
    if (fits(text) || text.contains(QLatin1Char('\n')))
        return;
    // A comma is the better pause; an enumeration mark only where no comma serves.
    for (const QChar mark : {kComma, kEnumeration}) {
        for (int at = text.lastIndexOf(mark, -2); at > 0; at = text.lastIndexOf(mark, at - 1)) {
            const QString first = text.left(at + 1);
            const QString rest = text.mid(at + 1);
            if (fits(first) && fits(rest)) {
                label->setText(first + QLatin1Char('\n') + rest);
                return;
            }
        }
    }
}

} // namespace HintLines
