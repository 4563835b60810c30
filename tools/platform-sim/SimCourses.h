#pragma once

#include <QJsonObject>

class FakePlatform;
class SimDataSet;
class SimNotices;

// The course service of the simulator (path rms): a user's course list by join type, one
// course, the course search, a course's members and a course's lessons. The search
// shows the user's waiting application to join (`cajStatus` 1) when it is given the
// notices that hold the applications.
class SimCourses
{
public:
    explicit SimCourses(const SimDataSet &data, const SimNotices *notices = nullptr);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject queryMyCourseAnswerList(const QJsonObject &params) const;
    QJsonObject queryCpiListByCiId(const QJsonObject &params) const;
    QJsonObject findCourseinfoById(const QJsonObject &params) const;
    // Courses whose name or teacher contains `searchName` (all without it), by page.
    QJsonObject searchCourseList(const QJsonObject &params) const;
    QJsonObject queryUserListByCiId(const QJsonObject &params) const;
    // The user's join type in a course: 3 teacher, 4 assistant, 1 or 5 student; 0 none.
    static int joinType(const QJsonObject &course, int uiId);
    // A course as the course lists show it: ids, names, teacher, dates and prices.
    QJsonObject courseRow(const QJsonObject &course) const;
    // A membership's `cjuId`: the course and the member's place in its member list, 1 for
    // the teacher, then the course's "members" in order from 2. Places stay when a member
    // is removed, so an id never moves to another member.
    static int membershipId(int ciId, int place);
    static int courseOfMembership(int cjuId);
    static int placeOfMembership(int cjuId);
    // The teacher's own membership: the course's "teacherRecord" (his chat ban, his
    // trophies) with his uiId and join type.
    static QJsonObject teacherMembership(const QJsonObject &course);
    // The ids of the course's assistants, joined by ",".
    static QString assistantIds(const QJsonObject &course);

    const SimDataSet &m_data;
    const SimNotices *m_notices;
};
