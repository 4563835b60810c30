#pragma once

#include "chat/WidgetChatMsgRow.h"

// The user's own message on the home chat page.
class widgetchatmsgitem_2 : public WidgetChatMsgRow
{
    Q_OBJECT
public:
    explicit widgetchatmsgitem_2(QWidget *parent = nullptr)
        : WidgetChatMsgRow({QSize(504, 182), true, QColor(153, 153, 153), QColor(69, 69, 69), 36, false, QMargins(0, 9, 0, 0)}, parent)
    {
    }
};
