#pragma once

#include "SimSmsCodes.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

class FakePlatform;
class SimDataSet;

// The message centre's notices (path cds), seeded from the seed's "notices" (each with
// the `uiId` it belongs to, newest first) and changed as users answer applications and
// delete notices:
// - notice/findByUserId pages through the notices of `uiId` by `page` and `rows`;
// - notice/delete removes the notice `sunId`;
// - notice/saveOrUpdateGroup sends an SMS invitation from the account named `ngmName` to
//   every number of `ngmTarget` (cut at commas): the first kFreeMessages of an account
//   are free, every further one costs kFenPerMessage of its balance, and a balance that
//   cannot pay refuses the whole invitation. The texts are not sent anywhere but written
//   to the log, as the SMS codes are.
// The application answers (SimApplications) change the statuses of the notices here.
class SimNotices
{
public:
    using LogLine = SimSmsCodes::LogLine;
    static constexpr int kFreeMessages = 10;
    static constexpr qint64 kFenPerMessage = 10;

    SimNotices(SimDataSet &data, LogLine log);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject findByUserId(const QJsonObject &params) const;
    QJsonObject deleteNotice(const QJsonObject &params);
    QJsonObject saveOrUpdateGroup(const QJsonObject &params);

    // The first notice about that application; empty when none is.
    QJsonObject friendApplication(int safId) const;
    QJsonObject courseApplication(int cajId) const;
    // Every notice about the application shows its new status.
    void setFriendApplicationStatus(int safId, int status);
    void setCourseApplicationStatus(int cajId, int status);
    // A new friend application of `applicantId` to `targetId`, noticed to the target;
    // returns its id.
    int addFriendApplication(int applicantId, int targetId);
    // A new application of `applicantId` to join course `ciId`, noticed to its teacher;
    // returns its id.
    int addCourseApplication(int applicantId, int ciId);
    // The user's application to join the course waits for its answer.
    bool hasPendingCourseApplication(int applicantId, int ciId) const;

private:
    template <typename Change>
    void changeNotices(Change change);

    SimDataSet &m_data;
    LogLine m_log;
    QJsonArray m_notices;
    QHash<int, int> m_freeMessagesUsed;   // by account
    int m_lastNoticeId = 0;
    int m_lastApplicationId = 0;
    int m_lastCourseApplicationId = 0;
};
