#pragma once

#include "chat/WidgetChatMsgRow.h"

// A message of another member in the classroom chat.
class WidgetChatMsgItem : public WidgetChatMsgRow
{
    Q_OBJECT
public:
    explicit WidgetChatMsgItem(QWidget *parent = nullptr)
        : WidgetChatMsgRow({QSize(350, 148), false, QColor(255, 255, 255), QColor(255, 255, 255), 40, true, QMargins(0, 9, -1, 21)}, parent)
    {
    }
};
