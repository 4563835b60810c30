#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

struct CoursePeriodInfo;

// What a classroom window is opened with: the course, the lesson, and the media and
// recording servers the platform named when the class was joined. A plain value; the
// window keeps its own copy.
struct ClassroomJoinInfo
{
    bool Temporary = false;     // a temporary classroom opened from a chat
    int ciId = 0;               // course id, also the room id
    QString ciName;
    QString ciCoverImg;
    QString mcu_ip_address;
    int mcu_port = 0;
    QString rbu_ip_address;
    int rbu_port = 0;
    int cpiId = -1;             // lesson id; -1 for a temporary classroom of the chat page
    QString cpiName;
    bool CourseCalss = true;    // false only for a temporary classroom of a friend chat
    int niId = 0;
    int ciFrom = 0;
    int tiId = 0;               // the course's teacher
    QString cpiBeginTime;
    QString cpiEndTime;
    int partnerId = -1;         // the friend or course of a chat's temporary classroom

    void setLesson(const CoursePeriodInfo &lesson);
    // Takes the lesson texts of the first lesson in `lessons` whose `cpiId` equals ours;
    // false, and the texts left as they are, when none does.
    bool takeLessonFrom(const QJsonArray &lessons);
    // Reads the `body` of a join reply. The two ports come as decimal texts (anything
    // else reads 0); `niId`, `ciFrom` and `tiId` as JSON numbers (a text reads 0).
    void takeJoinReply(const QJsonObject &body);
};
