#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QWidget>

class WidgetChatMsgContent;

// Base of every row of a chat list: who sent the message, when, its uuid and the
// content widget showing it.
class WidgetChatMsgListItem : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetChatMsgListItem(QWidget *parent = nullptr);

    virtual void setMessage(QDateTime time, int senderId, QJsonObject message);
    // Keeps the pointer only; a row that places the widget in its layout parents it.
    virtual void setContentWidget(WidgetChatMsgContent *content);

    QString contentText() const;
    int contentType() const;
    QDateTime messageTime() const { return m_time; }
    int senderId() const { return m_senderId; }
    QString uuid() const { return m_uuid; }
    WidgetChatMsgContent *contentWidget() const { return m_content; }

private:
    int m_senderId = 0;
    QDateTime m_time;
    QString m_uuid;
    WidgetChatMsgContent *m_content = nullptr;
};
