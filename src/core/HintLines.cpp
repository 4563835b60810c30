#include "HintLines.h"

#include <QFontMetrics>
#include <QLabel>

namespace HintLines {

void breakAtMark(QLabel *label)
{
    label->ensurePolished();   // the font of the style sheet
    const QString text = label->text();
    const QFontMetrics metrics(label->font());
    const int room = label->contentsRect().width() - 2 * label->margin();
    const auto fits = [&](const QString &line) { return metrics.horizontalAdvance(line) <= room; };
    if (fits(text) || text.contains(QLatin1Char('\n')))
        return;
    for (int at = text.size() - 2; at > 0; --at) {
        if (text.at(at) != QChar(0xFF0C) && text.at(at) != QChar(0x3001))
            continue;
        const QString first = text.left(at + 1);
        const QString rest = text.mid(at + 1);
        if (fits(first) && fits(rest)) {
            label->setText(first + QLatin1Char('\n') + rest);
            return;
        }
    }
}

} // namespace HintLines
