#pragma once

#include <QMargins>
#include <QString>

class QBoxLayout;
class QWidget;

// The grey speech bubble of the home chat page (text and gift cards): a tail at the
// upper outer corner, a rounded cap beside it and the body below, #f2f2f2 edged #e8e8e8.
// Own messages carry the tail at the right.
class ChatBubble
{
public:
    ChatBubble(QWidget *parent, bool ownSide, const QString &columnName, const QString &bodyName);

    QWidget *column() const { return m_column; }
    QWidget *body() const { return m_body; }
    // The body's layout, with the given margins; the caller fills it.
    QBoxLayout *bodyLayout() const { return m_bodyLayout; }
    void setBodyMargins(const QMargins &margins);

    // Puts the bubble at its side of `card`, an expanding spacer of `spacerWidth` at the other.
    void placeIn(QWidget *card, int spacerWidth) const;

    // Lays `card` out as `item` at the own (right) or other (left) side and an expanding
    // spacer of `spacerWidth` filling the rest: how every content widget stands in its row.
    static QBoxLayout *placeAtSide(QWidget *card, QWidget *item, bool ownSide, int spacerWidth);

private:
    QWidget *makeTopLine(bool ownSide);
    QWidget *makeBodyLine(bool ownSide, const QString &bodyName);

    QWidget *m_column;
    QWidget *m_body = nullptr;
    QBoxLayout *m_bodyLayout = nullptr;
    bool m_ownSide;
};
