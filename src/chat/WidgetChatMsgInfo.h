#pragma once

#include "chat/WidgetChatMsgListItem.h"

class QLabel;

// The centred line that stands where a message was recalled or removed.
class WidgetChatMsgInfo : public WidgetChatMsgListItem
{
    Q_OBJECT
public:
    explicit WidgetChatMsgInfo(QWidget *parent = nullptr);

    // The message is the recall or removal notice; its `content` is JSON whose own
    // `content` is the line shown.
    void setMessage(QDateTime time, int senderId, QJsonObject message) override;

private:
    QLabel *m_labelInfo;
};
