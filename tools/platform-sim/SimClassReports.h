#pragma once

#include <QJsonObject>
#include <QList>

class FakePlatform;
class SimDataSet;
class SimPayments;

// What a classroom tells the platform about its classes: the billing of class minutes
// (aas organization/chargingVideo), paid from the course teacher's balance as a
// consumption record, and the reports of a stopped class: the teacher's statistics
// (mbs networkTeaching/saveOrUpdate), the lesson record (rms coursePeroid/saveOrUpdate)
// and the students' records (mbs networkStudy/saveByStopClass). Each request is checked
// and kept for the simulator's log and the tests.
class SimClassReports
{
public:
    // A period costs one fen per member online and started minute, two in high definition.
    static constexpr qint64 kFenPerMemberMinute = 1;

    SimClassReports(const SimDataSet &data, SimPayments &payments);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);

    QJsonObject chargingVideo(const QJsonObject &params);
    QJsonObject saveTeaching(const QJsonObject &params);
    QJsonObject saveLesson(const QJsonObject &params);
    QJsonObject saveStudents(const QJsonObject &params);

    // The accepted requests' parameters, oldest first; the students' as their records.
    const QList<QJsonObject> &billings() const { return m_billings; }
    const QList<QJsonObject> &teachingReports() const { return m_teaching; }
    const QList<QJsonObject> &lessonRecords() const { return m_lessons; }
    const QList<QJsonObject> &studentRecords() const { return m_students; }

private:
    // The course of `ciId` in the parameters; empty when there is none.
    QJsonObject course(const QJsonObject &params) const;

    const SimDataSet &m_data;
    SimPayments &m_payments;
    QList<QJsonObject> m_billings;
    QList<QJsonObject> m_teaching;
    QList<QJsonObject> m_lessons;
    QList<QJsonObject> m_students;
};
