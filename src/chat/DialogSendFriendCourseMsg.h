#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QTextEdit;
class QVBoxLayout;
class WidgetSelectUser;

// A notice to chosen friends: one notice message (kind 100) to each through the
// personal room, which the chat client also shows in their friend chats. The rows are
// the friends with cached information, in the friend list's order.
class DialogSendFriendCourseMsg : public QDialog
{
    Q_OBJECT
public:
    explicit DialogSendFriendCourseMsg(QWidget *parent = nullptr);

    // Called once before exec().
    void showFriends();

public slots:
    void slot_SelfLogin();
    void slot_refresh_phone_number();

private slots:
    void on_pushButtonNotification_clicked();
    void on_checkBox_clicked(bool checked);
    void on_pushButtonSend_clicked();

private:
    void buildForm();
    QWidget *buildTitleBar();
    QWidget *buildFriendPanel();
    QWidget *buildNoticePanel();
    void fillUserRows(const QList<int> &userIds);
    QList<WidgetSelectUser *> rows() const;

    QCheckBox *m_checkBox = nullptr;
    QLabel *m_labelMemberTitle = nullptr;
    QLabel *m_labelCount = nullptr;
    QTextEdit *m_textEditPhone = nullptr;
    QTextEdit *m_textEditNotification = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;   // verticalLayout_5: the rows, then the spacer
};
