/*
 * Shows a message's text in a label, bare or inside a bubble as the Look demands. The constructor
 * builds the frame and sets the label's width limits; setContent later derives the line width from
 * the maximum and gives the text to the label.
 */
#include "WidgetChatMsgText.h"

#include "chat/ChatBubble.h"
#include "core/QLabelWrapable.h"

#include <QBoxLayout>

namespace {

// A course chat's bubbles leave room for the member list beside them.
constexpr int courseChatNarrowing = 200;

} // namespace

WidgetChatMsgText::WidgetChatMsgText(const Look &look, QWidget *parent)
    : WidgetChatMsgContent(parent), m_labelText(new QLabelWrapable(this)), m_homePage(look.homePage)
{
    resize(look.formSize);
    m_labelText->setObjectName(QStringLiteral("labelText"));
    // Text typed by users is shown literally, so tags in it are not rendered.
    m_labelText->setTextFormat(Qt::PlainText);
    // The label's own wrapping is off because setWrapText receives the line width in setContent.
    m_labelText->setWordWrap(false);
    m_labelText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labelText->setMinimumWidth(look.minimumWidth);
    m_labelText->setMaximumWidth(look.maximumWidth);
    m_labelText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    const QString colour = look.homePage ? QStringLiteral("#454545") : QStringLiteral("rgb(255, 255, 255)");
    m_labelText->setStyleSheet(
        QStringLiteral("font-family:\"黑体\"; font-size:12px; color:%1; border:none; background:transparent;")
            .arg(colour));
    if (!look.homePage) {
        ChatBubble::placeAtSide(this, m_labelText, look.ownSide, look.spacerWidth);
        return;
    }
    ChatBubble bubble(this, look.ownSide, QStringLiteral("widgetText"),
                      look.ownSide ? QStringLiteral("widgetText_2") : QStringLiteral("widgetTextBody"));
    bubble.setBodyMargins(QMargins(18, 10, 14, 18));
    bubble.bodyLayout()->addWidget(m_labelText);
    bubble.placeIn(this, look.spacerWidth);
}

void WidgetChatMsgText::setContent(int type, QJsonObject message, bool read, bool courseChat)
{
    WidgetChatMsgContent::setContent(type, message, read, courseChat);
    // The style sheet's font decides the line widths, so it must be in place first.
    m_labelText->ensurePolished();
    // On the home page a maximum of 700 gives 700 - 200 = 500 in a course chat and 700 in a friend
    // chat. The classroom uses its 250 whole, whatever courseChat says.
    const int width = m_labelText->maximumWidth() - (m_homePage && courseChat ? courseChatNarrowing : 0);
    m_labelText->setWrapText(contentText(), width);
}
