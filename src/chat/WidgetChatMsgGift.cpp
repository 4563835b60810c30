/*
 * Builds a bubble with a small picture beside a line of text and fills it from a gift message. The
 * constructor lays out both sides' variants, which differ in height, margins and object name.
 * setContent() lets the base class store the message, parses the stored text and passes the
 * results to the two labels.
 */
#include "WidgetChatMsgGift.h"

#include "chat/ChatBubble.h"
#include "chat/ChatContent.h"
#include "chat/NetworkImageLabel.h"

#include <QBoxLayout>
#include <QLabel>

WidgetChatMsgGift::WidgetChatMsgGift(bool ownSide, QWidget *parent)
    : WidgetChatMsgContent(parent)
{
    resize(400, ownSide ? 90 : 67);
    ChatBubble bubble(this, ownSide, ownSide ? QStringLiteral("widgetText_3") : QStringLiteral("widgetGift"),
                      QStringLiteral("widgetText_4"));
    // The other side's body gets its spacing here, while the own side gets its spacing from the
    // label's style below.
    bubble.setBodyMargins(ownSide ? QMargins(0, 0, 0, 0) : QMargins(18, 14, 18, 14));

    auto *pictureColumn = new QWidget(bubble.body());
    pictureColumn->setObjectName(QStringLiteral("widget_3"));
    pictureColumn->setFixedWidth(40);
    auto *columnLayout = new QVBoxLayout(pictureColumn);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_labelGiftImg = new NetworkImageLabel(pictureColumn);
    m_labelGiftImg->setObjectName(QStringLiteral("labelGiftImg"));
    m_labelGiftImg->setFixedSize(28, 28);
    m_labelGiftImg->setStyleSheet(QStringLiteral("background:transparent;"));
    columnLayout->addWidget(m_labelGiftImg);
    // The expanding spacer takes the spare height, which holds the picture at the top of its
    // column.
    columnLayout->addItem(new QSpacerItem(20, 24, QSizePolicy::Minimum, QSizePolicy::Expanding));

    m_labelGiftRemark = new QLabel(QStringLiteral("测试文字"), bubble.body());
    m_labelGiftRemark->setObjectName(QStringLiteral("labelGiftRemark"));
    // The remark comes from a message, so anything in it that looks like HTML is shown as typed
    // instead of being rendered.
    m_labelGiftRemark->setTextFormat(Qt::PlainText);
    m_labelGiftRemark->setWordWrap(false);
    m_labelGiftRemark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The own card's body has no margins: the text keeps its distance through its style.
    m_labelGiftRemark->setStyleSheet(
        QStringLiteral("font-family:\"黑体\"; font-size:12px; color:#454545; border:none; background:transparent;%1")
            .arg(ownSide ? QStringLiteral(" margin-left:12px; margin-top:12px; margin-right:12px;") : QString()));
    bubble.bodyLayout()->addWidget(pictureColumn);
    bubble.bodyLayout()->addWidget(m_labelGiftRemark);
    bubble.placeIn(this, 269);
}

void WidgetChatMsgGift::setContent(int type, QJsonObject message, bool read, bool courseChat)
{
    // Must run first: contentText() returns what this call has stored, and would otherwise still
    // give the previous message.
    WidgetChatMsgContent::setContent(type, message, read, courseChat);
    const ChatContent::Gift gift = ChatContent::gift(contentText());
    if (!gift.valid)
        return;
    // The picture may arrive later through a download; the remark below doesn't wait for it.
    m_labelGiftImg->setImageUrl(gift.pictureUrl);
    m_labelGiftRemark->setText(gift.remark);
}
