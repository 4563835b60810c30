/*
 * Finds the longest prefix with dots that fits by removing one character at a time and measuring
 * again.
 */
#include "SubLengthText.h"

#include "TextWidth.h"

namespace {
const QString kDots = QStringLiteral("...");
}

SubLengthText::SubLengthText(const QFont &widgetFont, int widthLimit)
    : m_widthLimit(widthLimit),
      m_dotWidth(TextWidth::of(TextWidth::measuringFont(widgetFont), QStringLiteral(".")))
{
}

// "abcdef..." becomes "abcde...": the character before the dots goes.
QString SubLengthText::dropOneBeforeDots(const QString &text)
{
    // Needs at least four characters, because left() with a negative count returns the whole text.
    return text.left(text.size() - 4) + kDots;
}

QString SubLengthText::elide(const QString &text, int widthLimit, const QFont &widgetFont)
{
    const QFont font = TextWidth::measuringFont(widgetFont);
    const auto widthOf = [&font](const QString &candidate) {
        return TextWidth::of(font, candidate);
    };
    m_widthLimit = widthLimit;
    QString shown = text;
    if (widthOf(shown) > m_widthLimit && shown.size() > kDots.size()) {
        // The loop drops a character before it measures: "abcdefghij" becomes "abcdefg..." here,
        // and "abcdef..." is the first candidate tested.
        shown = text.left(text.size() - kDots.size()) + kDots;
        do {
            shown = dropOneBeforeDots(shown);
        } while (shown.size() > kDots.size() && widthOf(shown) > m_widthLimit);
    }
    // Applies to a whole text as well: with a dot 3 wide and a limit of 60, a width of 55 leaves
    // 5, less than 6, so "abcdef" becomes "ab...".
    if (shown.size() > kDots.size() && m_widthLimit - widthOf(shown) < 2 * m_dotWidth)
        shown = dropOneBeforeDots(shown);
    m_shownText = shown;
    return shown;
}
