/*
 * Shows a picture message as a small label of fixed size on the side given by the Look. The
 * constructor prepares the empty label once; setContent hands the message to the base class and
 * then has the label load the reduced picture.
 */
#include "WidgetChatMsgImage.h"

#include "chat/ChatBubble.h"
#include "chat/ChatFilePath.h"
#include "chat/NetworkImageLabel.h"

WidgetChatMsgImage::WidgetChatMsgImage(const Look &look, QWidget *parent)
    : WidgetChatMsgContent(parent), m_labelImage(new NetworkImageLabel(this))
{
    resize(look.formSize);
    m_labelImage->setObjectName(QStringLiteral("labelImage"));
    m_labelImage->setFixedSize(88, 48);
    m_labelImage->setStyleSheet(QStringLiteral("border-radius:8px; background-color:%1;")
                                    .arg(look.homePage ? QStringLiteral("transparent")
                                                       : QStringLiteral("rgb(180, 180, 180)")));
    ChatBubble::placeAtSide(this, m_labelImage, look.ownSide, 309);
}

void WidgetChatMsgImage::setContent(int type, QJsonObject message, bool read, bool courseChat)
{
    WidgetChatMsgContent::setContent(type, message, read, courseChat);
    // The thumbnail name is derived from contentText(), so this stays after the base call that
    // takes in the new message.
    m_labelImage->loadChatImage(ChatFilePath::positiveId(message.value(QStringLiteral("roomId"))),
                                ChatFilePath::positiveId(message.value(QStringLiteral("sendUserId"))),
                                ChatFilePath::thumbnailName(contentText()));
}
