#pragma once

#include "chat/ChatUserLabels.h"

#include <QWidget>

// A row of the member list of a course chat: round head picture, nickname and phone.
class WidgetCourseChatMemberItem : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetCourseChatMemberItem(QWidget *parent = nullptr);

    void setUser(int userId, QString headImg, QString nickName, QString phone);
    int userId() const { return m_userId; }

private:
    int m_userId = 0;
    ChatUserLabels m_labels;   // labelImage, labelName, labelPhone
};
