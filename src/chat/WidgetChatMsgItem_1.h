#pragma once

#include "chat/WidgetChatMsgRow.h"

// A message of another user on the home chat page.
class WidgetChatMsgItem_1 : public WidgetChatMsgRow
{
    Q_OBJECT
public:
    explicit WidgetChatMsgItem_1(QWidget *parent = nullptr)
        : WidgetChatMsgRow({QSize(700, 190), false, QColor(153, 153, 153), QColor(69, 69, 69), 36, false, QMargins(0, 9, -1, 21)}, parent)
    {
    }
};
