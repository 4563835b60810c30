#pragma once

#include <QJsonObject>

class FakePlatform;
class SimDataSet;
class SimNotices;

// Applications to befriend a user (aas user/saveOrUpdateApply) and to join a course (rms
// courseApply/saveOrUpdate):
// - flag "1" with `applyUiId` and `safUiId` applies to befriend: an application to a
//   friend answers a `sucMsg`, any other becomes a waiting friend application noticed to
//   the user asked;
// - flag "2" with `safId` answers a friend application (`applyStatus` 2 agrees and makes
//   the two friends, 3 refuses); the body names the application, its `applyUiId` and
//   `safUiId`;
// - courseApply flag "1" with `uiId`, `ciId` and `cajStatus` "1" applies to join a
//   course the user is not in: a waiting application noticed to its teacher, shown as
//   `cajStatus` 1 in the user's course search; a second one is refused while it waits;
// - courseApply flag "2" with `cajId` answers an application to join a course
//   (`cajStatus` 2 agrees and enrols the applicant as a student, 3 refuses).
// Notices of the answered application show its new status.
class SimApplications
{
public:
    SimApplications(SimDataSet &data, SimNotices &notices);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject saveOrUpdateApply(const QJsonObject &params);
    QJsonObject courseApplySaveOrUpdate(const QJsonObject &params);

private:
    QJsonObject applyForFriend(const QJsonObject &params);
    QJsonObject answerFriendApplication(const QJsonObject &params);
    QJsonObject applyForCourse(const QJsonObject &params);

    SimDataSet &m_data;
    SimNotices &m_notices;
};
