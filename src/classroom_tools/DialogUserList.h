#pragma once

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QSet>

#include <memory>

class DialogClassroom;
class WidgetUser;
namespace Ui { class DialogUserList; }

// When a member was in the room while a class ran; the leave time only moves forward.
struct PresenceTimes
{
    QDateTime enterTime;
    QDateTime leaveTime;
};

// The classroom's member list: one row per member of the course (the own row first),
// following who is in the media room, in a fixed order by presence and role, with the
// controls the own role may use. The classroom window makes one, keeps it hidden between
// its modal runs and calls it for almost everything that concerns members. GUI thread.
class DialogUserList : public QDialog
{
    Q_OBJECT
public:
    explicit DialogUserList(DialogClassroom *classroom, QWidget *parent = nullptr);
    ~DialogUserList() override;

    WidgetUser *findUserWidget(int userId) const;
    // Adds the own row and asks for its record; signal_SelfAddComplete follows.
    void SelfAdd();
    // Asks for the course's member list, page by page.
    void queryUserList();
    void user_enter_room(int userId, unsigned int mediaTypes);
    void user_leave_room(int userId);
    void WidgetUserSort();
    void FollowClasstypeChange();
    void closeAllAudio();
    void resetRaisedHands();

    // The peak number of online rows since the last setPeakOnline.
    int peakOnlineCount();
    void setPeakOnline(int value);
    int countOpenMics() const;
    int countPromoted() const;
    int findState3User() const;

    void resetTimers();
    void startClassTimes();
    int onlineSeconds(int userId) const;

signals:
    void signal_SelfAddComplete();
    void signal_UserEnterRoomComplete(int user_id);
    void signal_GetUserInfoComplete(int UserId);

public slots:
    void slot_HandChange();
    void slot_PButtonAllMute_clicked();

private slots:
    void slot_GetUserList_reply(QJsonObject obj, void *data);
    void slot_SelfAdd_reply(QJsonObject obj, void *data);
    void slot_GetUser_reply(QJsonObject obj, void *data);

private:
    QList<WidgetUser *> rows() const;
    WidgetUser *addRow(int userId);
    void setContentsHeight();
    void afterLoad();
    int ownIdentity() const;
    void rebuildPresentStudents();
    void postMemberRecord(int userId, void (DialogUserList::*slot)(QJsonObject, void *), void *data);

    std::unique_ptr<Ui::DialogUserList> ui;
    DialogClassroom *m_pClassroom;
    QHash<int, PresenceTimes> m_UserTimes;
    QSet<int> m_PresentStudents;
    int m_Page = 1;
    int m_MaxOnline = 0;
};
