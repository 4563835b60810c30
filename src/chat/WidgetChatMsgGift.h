#pragma once

#include "chat/WidgetChatMsgContent.h"

class NetworkImageLabel;
class QLabel;

// A gift message on the home chat page: the gift's picture beside "A送给B" and
// "3个鲜花" in a grey bubble. Content that is no gift keeps the form's placeholder.
class WidgetChatMsgGift : public WidgetChatMsgContent
{
    Q_OBJECT
public:
    void setContent(int type, QJsonObject message, bool read, bool courseChat) override;

protected:
    WidgetChatMsgGift(bool ownSide, QWidget *parent);

private:
    NetworkImageLabel *m_labelGiftImg;
    QLabel *m_labelGiftRemark;
};
