#pragma once

#include "chat/WidgetChatMsgContent.h"

class QLabel;
class QPushButton;

// A classroom card on the home chat page: who opened a formal or temporary classroom of
// which course, when, and an enter button into it. The own side's card first asks the
// platform whether the course is in progress before it offers entry.
class WidgetChatMsgNotification : public WidgetChatMsgContent
{
    Q_OBJECT
public:
    void setContent(int type, QJsonObject message, bool read, bool courseChat) override;

    int courseId() const { return m_courseId; }
    int lessonId() const { return m_lessonId; }
    bool isTemporary() const { return m_isTemporary; }

public slots:
    void slot_clssrm_enter_finished();
    void slot_reply_query_course_info(QJsonObject obj, void *);

private slots:
    void on_pushButtonEnter_clicked();

protected:
    WidgetChatMsgNotification(bool ownSide, QWidget *parent);

private:
    void buildForm();
    void showEnterable();

    bool m_ownSide;
    int m_courseId = -1;
    int m_lessonId = -1;
    bool m_isTemporary = false;
    bool m_isCourseChat = false;  // the card came in a course chat, else in a friend chat
    int m_friendId = -1;          // in a friend chat: the other member of the chat
    QLabel *m_labelRoomInfo_1 = nullptr;
    QLabel *m_labelRoomInfo_2 = nullptr;
    QLabel *m_labelClassType = nullptr;
    QPushButton *m_pushButtonEnter = nullptr;
};
