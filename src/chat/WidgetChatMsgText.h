#pragma once

#include "chat/WidgetChatMsgContent.h"

#include <QSize>

class QLabelWrapable;

// A text message (also a notice): a grey bubble on the home chat page, plain white text
// in the classroom chat. The text is broken into lines of the label's maximum width.
class WidgetChatMsgText : public WidgetChatMsgContent
{
    Q_OBJECT
public:
    struct Look
    {
        QSize formSize;
        bool homePage;     // bubble and the narrower course-chat width
        bool ownSide;
        int minimumWidth;
        int maximumWidth;
        int spacerWidth;
    };

    void setContent(int type, QJsonObject message, bool read, bool courseChat) override;

protected:
    WidgetChatMsgText(const Look &look, QWidget *parent);

private:
    QLabelWrapable *m_labelText;
    bool m_homePage;
};
