#pragma once

#include "classroom_tools/MemberPresence.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QJsonObject>

#include <memory>

class MemberListClassroom;
class WidgetUser;
namespace Ui { class DialogUserList; }

// The classroom's member list: one row per member of the course (the own row first),
// following who is in the media room, in a fixed order by presence and role, with the
// controls the own role may use. The classroom window makes one, keeps it hidden between
// its modal runs and calls it for almost everything that concerns members; every row
// control and the list's events go to that classroom. Rows are never removed while the
// list lives, so a row handed to a request as its user data is still there at the reply.
// GUI thread only.
class DialogUserList : public QDialog
{
    Q_OBJECT
public:
    explicit DialogUserList(MemberListClassroom *classroom, QWidget *parent = nullptr);
    ~DialogUserList() override;

    WidgetUser *findUserWidget(int userId) const;
    // Adds the own row and asks for its record; signal_SelfAddComplete follows.
    void SelfAdd();
    // Asks for the course's member list, page by page.
    void queryUserList();
    void user_enter_room(int userId, unsigned int mediaTypes);
    void user_leave_room(int userId);
    // The course's assistants (402) and teacher (403) as the platform now has them.
    void addUsersFromReply(const QJsonObject &reply);
    void updateUsersFromReply(const QJsonObject &reply);
    void WidgetUserSort();
    void FollowClasstypeChange();
    // Room command 61: who is forbidden to speak in the course chat.
    void forbidLabelUpdate(const QJsonObject &message);
    void closeAllAudio();
    void resetCameraStates();
    // Lowers every raised hand and shows the counts.
    void resetRaisedHands();

    // The peak number of online rows since the last setClassMode: the rows online now
    // when they are more than the peak, which they then become.
    int countMembers();
    // Despite its name, only stores `value` as the peak of countMembers (0 restarts it).
    void setClassMode(int value);
    int countOpenMics() const;
    int countPromoted() const;
    // The first teacher's user id, -1 when none.
    int findState3User() const;
    // In a temporary classroom, the first member who is not the own user; else -1.
    int firstOtherUser() const;

    void resetTimers();
    void startClassTimes();
    int onlineSeconds(int userId) const;
    // Where the member's leave (now, for one present) lies: 3 after `end`, 2 between,
    // 1 before `begin`; 3 otherwise and without a record.
    int attendanceSnapshot(int userId, const QDateTime &begin, const QDateTime &end) const;
    MemberPresence::LeaveCounts recordTimes(const QDateTime &begin, const QDateTime &end);
    QHash<int, PresenceTimes> copyTimeMap() const;
    // 1 when the member entered strictly between `begin` and `end`, or has no record:
    // a late comer, whatever the name says; else 0.
    int wasPresentBetween(int userId, const QDateTime &begin, const QDateTime &end) const;

signals:
    void signal_SelfAddComplete();
    void signal_UserEnterRoomComplete(int user_id);
    void signal_GetUserInfoComplete(int UserId);

public slots:
    void slot_HandChange();
    // Public: the classroom window's own mute-all control calls it too.
    void slot_PButtonAllMute_clicked();

private slots:
    void slot_GetUserList_reply(QJsonObject obj, void *data);
    void slot_SelfAdd_reply(QJsonObject obj, void *data);
    void slot_GetUser_reply(QJsonObject obj, void *data);
    void slot_PButtonAllForbid_clicked(bool bl);
    void slot_PButtonAllForbid_reply(QJsonObject obj, void *data);

private:
    QList<WidgetUser *> rows() const;
    WidgetUser *addRow(int userId);
    void connectRow(WidgetUser *row);
    void connectClassroom();
    void applyStyle();
    void setContentsHeight();
    int ownIdentity() const;
    QSet<int> presentMembers() const;
    void postMemberRecord(int userId, void (DialogUserList::*slot)(QJsonObject, void *), void *data);
    void applyStaffRecord(const QJsonObject &record);
    void updateAllForbidState();
    void showAllForbid(bool isEveryoneForbidden);

    std::unique_ptr<Ui::DialogUserList> ui;
    MemberListClassroom *m_pClassroom;  // not owned; outlives the list
    MemberPresence m_Presence;
    int m_Page = 1;
    int m_MaxOnline = 0;
};
