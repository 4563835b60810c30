#pragma once

#include "ClassroomWorld.h"

#include "rtlink.h"

#include <QJsonObject>
#include <QStringList>

#include <vector>

class DialogClassroom;
class QPushButton;
class WidgetMedia;
class WidgetUser;

// Drives one classroom window of a ClassroomWorld the way the media server would: the
// window opened as a member of course 2001, members entering, messages and class events
// arriving on the fake link's threads, and the window's answers read back.
class ClassroomDriver
{
public:
    static constexpr unsigned kTeacher = 1001;
    static constexpr unsigned kStudent = 1002;
    static constexpr unsigned kAssistant = 1003;
    static constexpr unsigned kStranger = 1009;  // in no course
    static constexpr quint32 kCourseRoom = 2001;  // the course's chat room

    // A chat message's JSON text as an object, and back in its compact form.
    static QJsonObject jsonObject(const QByteArray &json);
    static QByteArray compactJson(const QJsonObject &message);

    explicit ClassroomDriver(ClassroomWorld &world) : m_world(world) {}

    // The window of `userId`, once its member list has the course's rows; null when it
    // never opened.
    DialogClassroom *openAs(unsigned userId) { return openAs(userId, m_world.courseJoinInfo()); }
    DialogClassroom *openAs(unsigned userId, const ClassroomJoinInfo &info);
    // The teacher's window with `members` in the room and his class started; the
    // link's calls so far are cleared. Null when the window never opened.
    DialogClassroom *openTeacherInClass(const std::vector<user_media_t> &members);
    // The student's window in the teacher's running class of `scene`; the student holds
    // the operating right when `isOperator`, else the teacher does. Null when it never opened.
    DialogClassroom *openStudentInClass(bool isOperator, int scene = 1);
    // The members enter the media room with their media bits; waits for their records.
    void enterRoom(const std::vector<user_media_t> &members);
    // An in-room message from `source` to everybody.
    void receive(unsigned source, const QByteArray &bytes);
    // The own class starts and the media server confirms it.
    void startOwnClass();
    // Another member's class runs and the media server names him.
    void runClassOf(unsigned runner);

    // The library announces that a member's stream starts or ends.
    void announce(unsigned userId, int mediaType);
    void announceEnd(unsigned userId, int mediaType);

    WidgetUser *row(unsigned userId) const;
    // The strip tile showing the member's stream of that type; null when none does.
    WidgetMedia *stripTile(unsigned userId, int mediaType = 1) const;
    // What each teaching window shows: "user,type", "-" when vacant, "hidden".
    QStringList teachingShown() const;
    QPushButton *button(const char *name) const;
    QWidget *widget(const char *name) const;
    // The in-room messages the window sent, as the fake link recorded them.
    QStringList sentMessages() const;

    // Rows of a table test: what the link answers set_video_mode and
    // start_screen_share, and the calls that a screen share then makes.
    static void addRefusedScreenStreamRows();

    // Handles what the window queued for itself.
    static void settle();

private:
    ClassroomWorld &m_world;
};
