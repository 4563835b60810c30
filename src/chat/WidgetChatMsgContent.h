#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

// Base of every message content widget: keeps the message's kind and `content` text.
class WidgetChatMsgContent : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetChatMsgContent(QWidget *parent = nullptr);

    // read: the message counts as read (voice widgets only); courseChat: the open chat is
    // a course chat (home-page text bubbles only). Subclasses call this first.
    virtual void setContent(int type, QJsonObject message, bool read, bool courseChat);
    virtual void StopVoiceControl();

    QString contentText() const { return m_content; }
    int contentType() const { return m_type; }

private:
    int m_type = -1;
    QString m_content;
};
