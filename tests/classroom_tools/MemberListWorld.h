#pragma once

#include "classroom_tools/MemberListClassroom.h"

#include "FakeMessageServer/FakeMessageServer.h"
#include "FakePlatform/FakePlatform.h"
#include "SimDataSet.h"

#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

class SimCourseMembers;
class SimCourses;

// A classroom that only records what its member list asks of it, one line per call
// ("AudioInClose 1002"), with a scene and a temporary flag the test sets.
class RecordingClassroom : public MemberListClassroom
{
public:
    int scene = 1;
    bool temporary = false;
    QStringList calls;
    QString handUpText;

    // The recorded lines that start with `name`.
    QStringList callsOf(const QString &name) const;

    int currentScene() const override { return scene; }
    bool isTemporary() const override { return temporary; }
    void SetLabelHandupStatusText(const QString &st) override { handUpText = st; }
    void slot_SelfAddComplete() override { record("SelfAddComplete"); }
    void slot_UserEnterRoomComplete(int userId) override { record("UserEnterRoomComplete", userId); }
    void slot_GetUserInfoComplete(int userId) override { record("GetUserInfoComplete", userId); }
    void slot_PButtonAllDown_clicked() override { record("AllDown"); }
    void slot_VideoOpen(int UserId, int VideoType, bool) override { record("VideoOpen", UserId, VideoType); }
    void slot_VideoClose(int UserId, int VideoType, bool) override { record("VideoClose", UserId, VideoType); }
    void slot_AudioInOpen(int UserId) override { record("AudioInOpen", UserId); }
    void slot_AudioInClose(int UserId) override { record("AudioInClose", UserId); }
    void slot_AuthorizeOperate(int UserId, bool IfAllow) override { record("Authorize", UserId, IfAllow); }
    void slot_wu_RevokePromote(int cjuId, bool bl) override { record("RevokePromote", cjuId, bl); }
    void slot_wu_Reward(WidgetUser *wu) override;
    void slot_wu_Delete(WidgetUser *wu) override;
    void slot_wu_Forbid(WidgetUser *wu, bool bl) override;

private:
    void record(const char *name, int first = -1, int second = -1);
};

// The simulator's seed (course 2001: teacher 1001, student 1002, assistant 1003; course
// 2002 with its teacher alone) with `extraStudents` more students in course 2001, its
// course services on a fake platform, the message server, and the login state pointed
// at them.
class MemberListWorld
{
public:
    explicit MemberListWorld(int extraStudents);
    ~MemberListWorld();

    bool isReady() const { return m_isReady; }
    // The user logs in and opens the classroom of `courseId`.
    void enter(int userId, int courseId);
    // The member-record and member-list requests of the platform, in order.
    QList<FakeRequest> requestsOf(const QString &method) const;
    // Sets `isShutup` of a member of course 2001 in the platform's data.
    void setShutup(int userId, bool isForbidden);

    SimDataSet seed;
    FakePlatform platform;
    FakeMessageServer messages;
    std::unique_ptr<QSettings> settings;

private:
    std::unique_ptr<SimCourses> m_courses;
    std::unique_ptr<SimCourseMembers> m_members;
    bool m_isReady = false;
};
