#pragma once

#include "chat/WidgetChatMsgListItem.h"

#include <QColor>
#include <QMargins>
#include <QSize>

class CircleImageLabel;
class QLabel;
class QVBoxLayout;

// What the four message rows share: the time centred above a line of head picture and
// content column, the name bar at the head's side on top of that column and the content
// widget below it. The rows differ only in their look.
class WidgetChatMsgRow : public WidgetChatMsgListItem
{
    Q_OBJECT
public:
    struct Look
    {
        QSize formSize;
        bool ownSide;            // the user's own message: head picture on the right
        QColor timeColour;
        QColor nameColour;
        int headSide;            // the head picture is a disc of this diameter
        bool nameBarExact;       // name bar exactly 27 high, else at least 27
        QMargins contentMargins; // -1: the style's default
    };

    void setMessage(QDateTime time, int senderId, QJsonObject message) override;
    void setContentWidget(WidgetChatMsgContent *content) override;

protected:
    WidgetChatMsgRow(const Look &look, QWidget *parent);

private:
    QWidget *makeHeadColumn(const Look &look);
    QWidget *makeContentColumn(const Look &look);

    QLabel *m_labelTime;
    QLabel *m_labelName;
    CircleImageLabel *m_labelHead;
    QVBoxLayout *m_contentColumn = nullptr;
};
