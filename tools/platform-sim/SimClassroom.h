#pragma once

#include <QJsonArray>
#include <QJsonObject>

class FakePlatform;
class SimDataSet;

// The live-class requests of the simulator (path rms): joining a course's classroom,
// which names the media server started beside the platform ("mcu_server" of the data
// set) and the recording centre ("recording_centre"), and the class start, stop and heartbeat. Only the
// course's teacher and members may join; only its teacher and assistants may start and
// stop a class.
class SimClassroom
{
public:
    explicit SimClassroom(SimDataSet &data);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject joinClass(const QJsonObject &params) const;
    QJsonObject openOrStopClass(const QJsonObject &params) const;
    QJsonObject stopTempClass(const QJsonObject &params) const;
    // Notes the opening time on the course (`tempOpenTime`, findCourseinfoById tells it).
    QJsonObject openTempClass(const QJsonObject &params);
    QJsonObject heartbeat(const QJsonObject &params) const;
    // A monitoring picture of a running lesson (peroidPic/saveOrUpdate): kept with its
    // course, lesson, name and stored path.
    QJsonObject savePeriodPicture(const QJsonObject &params);
    QJsonArray periodPictures() const { return m_PeriodPictures; }

private:
    // The user's join type in the course: 3 teacher, 4 assistant, 1 or 5 student; 0 none.
    int joinType(const QJsonObject &params) const;

    QJsonObject openedTempClass(const QJsonValue &ciId);

    SimDataSet &m_data;
    QJsonArray m_PeriodPictures;
};
