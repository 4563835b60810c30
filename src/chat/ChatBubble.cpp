/*
 * Builds a chat bubble from nested plain widgets and places it at one side of a card. The
 * constructor stacks two lines in a column: a top line with tail and cap, and a body line whose
 * layout the caller fills afterwards through bodyLayout. The side is fixed at construction and
 * decides the order of the pieces in both lines and in placeIn. The widgets belong to their Qt
 * parents; the ChatBubble object only points at them and deletes nothing.
 */
#include "ChatBubble.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Qt layouts otherwise take margins and spacing from the style, which would open gaps between the
// pieces of the bubble.
QBoxLayout *tight(QBoxLayout *layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The object name doubles as the style selector, so renaming the widget later would drop its look:
// "bubbleCap" gives "#bubbleCap{...}".
QWidget *styled(QWidget *widget, const QString &name, const QString &style)
{
    widget->setObjectName(name);
    widget->setAttribute(Qt::WA_StyledBackground);
    // Scoped to the widget itself, so the labels inside keep their own look.
    widget->setStyleSheet(QStringLiteral("#%1{%2}").arg(name, style));
    return widget;
}

// A width or height of 0 leaves that dimension free for the layout to set.
QLabel *spacerLabel(QWidget *parent, int width, int height)
{
    auto *label = new QLabel(parent);
    if (width > 0)
        label->setFixedWidth(width);
    if (height > 0)
        label->setFixedHeight(height);
    return label;
}

} // namespace

ChatBubble::ChatBubble(QWidget *parent, bool ownSide, const QString &columnName, const QString &bodyName)
    : m_column(new QWidget(parent)), m_ownSide(ownSide)
{
    m_column->setObjectName(columnName);
    auto *layout = tight(new QVBoxLayout(m_column));
    layout->addWidget(makeTopLine(ownSide));
    layout->addWidget(makeBodyLine(ownSide, bodyName));
}

// Heights have to agree: the 3 pixel gap and the 8 pixel edge make up the 11 of the line and the
// tail.
QWidget *ChatBubble::makeTopLine(bool ownSide)
{
    auto *line = new QWidget(m_column);
    line->setFixedHeight(11);
    auto *layout = tight(new QHBoxLayout(line));
    auto *tail = styled(new QWidget(line), QStringLiteral("widgetSharpCorner"),
                        ownSide ? QStringLiteral("border-image: url(:/res/home_page/chat/SharpCorner_right.png);")
                                : QStringLiteral("border-image: url(:/res/home_page/chat/SharpCorner_left.png);"));
    tail->setFixedSize(12, 11);
    auto *cap = new QWidget(line);
    auto *capLayout = tight(new QVBoxLayout(cap));
    capLayout->addWidget(spacerLabel(cap, 0, 3));
    QLabel *edge = spacerLabel(cap, 0, 8);
    // The cap is rounded on the side away from the tail, so an own message, with its tail at the
    // right, gets the left corner.
    const QString side = ownSide ? QStringLiteral("left") : QStringLiteral("right");
    styled(edge, QStringLiteral("bubbleCap"),
           QStringLiteral("border-top:1px solid #e8e8e8; border-%1:1px solid #e8e8e8; border-top-%1-radius:6px; "
                          "background-color:#f2f2f2;")
               .arg(side));
    capLayout->addWidget(edge);
    layout->addWidget(ownSide ? cap : tail);
    layout->addWidget(ownSide ? tail : cap);
    return line;
}

// The gap lies under the tail. At 4 pixels against the tail's 12, the body reaches 8 pixels
// beneath it. The body has no top border, so it runs into the cap without a line.
QWidget *ChatBubble::makeBodyLine(bool ownSide, const QString &bodyName)
{
    auto *line = new QWidget(m_column);
    auto *layout = tight(new QHBoxLayout(line));
    m_body = styled(new QWidget(line), bodyName,
                    QStringLiteral("border:1px solid #e8e8e8; border-top:none; border-bottom-left-radius:6px; "
                                   "border-bottom-right-radius:6px; background-color:#f2f2f2;"));
    m_bodyLayout = tight(new QHBoxLayout(m_body));
    QLabel *gap = spacerLabel(line, 4, 0);
    layout->addWidget(ownSide ? m_body : gap);
    layout->addWidget(ownSide ? gap : m_body);
    return line;
}

void ChatBubble::setBodyMargins(const QMargins &margins)
{
    m_bodyLayout->setContentsMargins(margins);
}

void ChatBubble::placeIn(QWidget *card, int spacerWidth) const
{
    placeAtSide(card, m_column, m_ownSide, spacerWidth);
}

// The card must not have a layout yet, as Qt refuses a second one. Adding the item makes it a
// child of the card, and the layout owns the spacer.
QBoxLayout *ChatBubble::placeAtSide(QWidget *card, QWidget *item, bool ownSide, int spacerWidth)
{
    auto *layout = tight(new QHBoxLayout(card));
    // The width is a size hint, not a minimum: an expanding spacer can grow, and it can also
    // shrink when the card is narrow.
    auto *spacer = new QSpacerItem(spacerWidth, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    if (ownSide)
        layout->addItem(spacer);
    layout->addWidget(item);
    if (!ownSide)
        layout->addItem(spacer);
    return layout;
}
