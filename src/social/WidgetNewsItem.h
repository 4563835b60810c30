#pragma once

#include "core/CoursePeriodInfo.h"
#include "social/NoticeMenu.h"
#include "social/NoticeRecord.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class ClassroomEntrance;
namespace Ui {
class WidgetNewsItem;
}

// One notice of the message centre: its date (hidden under a row of the same date), its
// text and status, and a context menu of what the notice allows: answering a friend or
// course application, the other party's card, the friend or course Q&A chat, the
// recharge centre, the classroom, deleting. The centre owns and deletes the row; the row
// reports a deleted notice by signal. While its user card or a class entry runs the row
// is busy: the centre then leaves deleting it to the row (deleteWhenIdle).
class WidgetNewsItem : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetNewsItem(QWidget *parent = nullptr);
    ~WidgetNewsItem() override;

    // Fills the row from one notice of the list; lastDate is the date of the row above.
    void setNotice(const QString &lastDate, const QJsonObject &notice);

    QString dateText() const { return m_notice.dateText; }
    int noticeId() const { return m_notice.noticeId; }
    bool isDateHidden() const;
    // Shows the date as a row that starts its date group does.
    void showDate();
    const NoticeRecord &notice() const { return m_notice; }

    bool isBusy() const;
    // The centre let go of the row: deleted now when idle, else once idle.
    void deleteWhenIdle();

signals:
    void signal_FriendAdd(int FriendId);
    void signal_delete_msg(int sunId);
    void signal_enter_friend_chat(int);
    void signal_redirect_friend_chat(int uiId);
    void signal_course_answer_list_added(int);
    void signal_enter_course_answer_chat(int);
    void signal_enter_recharge_centre();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void slot_UserInfoLook();
    void slot_FriendAnswerEnter();
    void slot_NewDelete();
    void slot_FriendApplyAgree();
    void slot_FriendApplyRefuse();
    void slot_FriendApplyAgree_reply(QJsonObject obj, void *);
    void slot_FriendApplyRefuse_reply(QJsonObject obj, void *);
    void slot_CourseApplyAgree();
    void slot_CourseApplyRefuse();
    void slot_CourseAnswerEnter();
    void slot_CourseApplyAgree_reply(QJsonObject obj, void *);
    void slot_CourseApplyRefuse_reply(QJsonObject obj, void *);
    void slot_reply_delete_msg(QJsonObject obj, void *);
    void slot_enter_classroom();
    void slot_queryCpiListByCiId_reply_finished(QJsonObject obj, void *);
    void slot_enter_recharge_centre();

private:
    using Slot = void (WidgetNewsItem::*)();
    static Slot slotOf(NoticeMenu::Entry entry);
    void showUserCard();
    void answerFriendApplication(const QString &status, void (WidgetNewsItem::*reply)(QJsonObject, void *));
    void answerCourseApplication(const QString &status, void (WidgetNewsItem::*reply)(QJsonObject, void *));
    // The answer was refused or never came: its notice shown, true.
    static bool answerFailed(const QJsonObject &reply, const QString &networkText);
    void setStatus(int &status, int code);
    void enterClass(int ciId);
    void endClassEntry();
    void releaseIfIdle();
    void applyStyle();

    std::unique_ptr<Ui::WidgetNewsItem> ui;
    NoticeRecord m_notice;
    QList<CoursePeriodInfo> m_lessons;   // unfrozen lessons of the last lesson query
    bool m_isCardOpen = false;
    bool m_isEnteringClass = false;      // from the lesson query until its entrance is gone
    QPointer<ClassroomEntrance> m_entrance;   // owns itself; gone once the classroom closed
    bool m_isReleased = false;
};
