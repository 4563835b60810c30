/*
 * Breaks text into lines by measuring each growing line and inserting a line feed once it reaches
 * the limit.
 */
#include "QLabelWrapable.h"

#include "TextWidth.h"

QLabelWrapable::QLabelWrapable(QWidget *parent) : QLabel(parent)
{
    m_wideCharWidth = TextWidth::of(TextWidth::measuringFont(font()), QStringLiteral("中"));
}

void QLabelWrapable::setWrapText(const QString &text, int width)
{
    const QFont measuring = TextWidth::measuringFont(font());
    // With width 200 and "中" 14 wide, lines end on reaching 172.
    m_wrapWidth = width - 2 * m_wideCharWidth;
    m_wrappedText.clear();
    QString line;
    for (int i = 0; i < text.size(); ++i) {
        line += text.at(i);
        // A surrogate pair is one character: never break between its halves.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            line += text.at(++i);
        // Checked after the character is added, so each line holds at least one: a limit of zero
        // or below gives one character per line, not an endless loop.
        if (TextWidth::of(measuring, line) >= m_wrapWidth) {
            m_wrappedText += line + QLatin1Char('\n');
            line.clear();
        }
    }
    m_wrappedText += line;
    setText(m_wrappedText);
}
