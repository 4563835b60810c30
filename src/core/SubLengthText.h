#pragma once

#include <QFont>
#include <QString>

// Shortens a text with "..." to a width in pixels, for the label and the button that
// show list names in a fixed column. Widths are measured in the widget's font family
// and point size; the width of "." is taken once, from the font the widget is made with.
class SubLengthText
{
public:
    SubLengthText(const QFont &widgetFont, int widthLimit);

    // Remembers the limit and returns the text to show: whole when it fits with room
    // for two dots to spare (or has three characters or fewer), else a prefix and "...".
    QString elide(const QString &text, int widthLimit, const QFont &widgetFont);

private:
    static QString dropOneBeforeDots(const QString &text);

    QString m_shownText;
    int m_widthLimit = 0;
    int m_dotWidth = 0;
};
