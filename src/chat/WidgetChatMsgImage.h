#pragma once

#include "chat/WidgetChatMsgContent.h"

#include <QSize>

class NetworkImageLabel;

// A picture message: its reduced copy, 88 × 48, from the chat cache or the file server.
// The full picture opens from the page's message menu, not from here.
class WidgetChatMsgImage : public WidgetChatMsgContent
{
    Q_OBJECT
public:
    struct Look
    {
        QSize formSize;
        bool homePage;   // transparent field; grey in the classroom
        bool ownSide;
    };

    void setContent(int type, QJsonObject message, bool read, bool courseChat) override;

protected:
    WidgetChatMsgImage(const Look &look, QWidget *parent);

private:
    NetworkImageLabel *m_labelImage;
};
