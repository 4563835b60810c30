#pragma once

#include "chat/WidgetChatMsgRow.h"

// The user's own message in the classroom chat.
class WidgetChatMsgItem_right : public WidgetChatMsgRow
{
    Q_OBJECT
public:
    explicit WidgetChatMsgItem_right(QWidget *parent = nullptr)
        : WidgetChatMsgRow({QSize(354, 174), true, QColor(255, 255, 255), QColor(255, 255, 255), 40, true, QMargins(0, 9, -1, 21)}, parent)
    {
    }
};
