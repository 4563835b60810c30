#pragma once

#include <QJsonObject>

class FakePlatform;
class SimDataSet;

// Courses made and changed in the simulator:
// - rms course/saveOrUpdate flag "1" creates a course of the teacher `tiId` (name, dates,
//   prices, poster); the body is the new course with its `ciId`, an empty `assistId` and
//   `lastSendTime`;
// - flag "2" with `ciStatus` "0" deletes the course `ciId` (the body names it); flag "2"
//   otherwise changes its name, dates, prices and poster and answers them.
class SimCourseChanges
{
public:
    explicit SimCourseChanges(SimDataSet &data);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject saveOrUpdateCourse(const QJsonObject &params);

private:
    QJsonObject createCourse(const QJsonObject &params);
    QJsonObject changeCourse(const QJsonObject &params);
    QJsonObject deleteCourse(const QJsonObject &params);
    // The course as the creation and the change answer it.
    QJsonObject courseBody(int ciId) const;

    SimDataSet &m_data;
};
