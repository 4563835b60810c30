#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

class FakePlatform;
class SimDataSet;

// Taking users out of a course and putting them in (rms courseJoinUser/batchRemoveUser):
// flag "1" removes the users of uflIds, flag "2" adds them with the join type `type`.
// Only the course's teacher or an assistant (tiId) may change its members.
// Forbidding the course chat (rms courseJoinUser/saveOrUpdate): flag "3" forbids every
// member but the teachers, flag "4" allows them again (`isShutup` of the member list).
// The request names nobody, so the simulator cannot tell who asks.
// Changing one membership (saveOrUpdate, flag "2" with its `cjuId`): the classroom's
// member rows set `isBlack` "1" (removed from the course, with `blackTime`), `isShutup`,
// `cjuType` 1 or 4 and `awardTotal`; the answer is the changed record.
class SimCourseMembers
{
public:
    explicit SimCourseMembers(SimDataSet &data);

    // Adds the route to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject batchRemoveUser(const QJsonObject &params);
    QJsonObject saveOrUpdate(const QJsonObject &params);
    QJsonObject changeMembership(const QJsonObject &params);

private:
    static bool mayManage(const QJsonObject &course, int uiId);
    static QJsonArray withoutUsers(const QJsonArray &members, const QStringList &ids);
    static QJsonArray withUsers(QJsonArray members, const QStringList &ids, int joinType);

    SimDataSet &m_data;
};
