#pragma once

#include "FakeRtlink.h"

#include "classroom/ClassroomJoinInfo.h"

#include "FakeMessageServer/FakeMessageServer.h"
#include "FakePlatform/FakePlatform.h"
#include "FakePlatform/FakeQuestions.h"
#include "SimClassReports.h"
#include "SimClassroom.h"
#include "SimCloudDisk.h"
#include "SimCourseMembers.h"
#include "SimCourses.h"
#include "SimDataSet.h"
#include "SimPayments.h"
#include "SimServices.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class DialogClassroom;

// The platform of the simulator's seed (course 2001: teacher 1001, student 1002,
// assistant 1003) on a fake platform and message server, the login state of one of
// them, and classroom windows whose media links are FakeRtlinks the world keeps.
class ClassroomWorld
{
public:
    ClassroomWorld();
    ~ClassroomWorld();

    // What the platform answers: the classroom's services only, or every service of the
    // simulator under them, as a home window beside the classroom asks for.
    enum class Services { Classroom, WholeSimulator };

    // Starts the fakes and points the login state at them; false with a reason.
    bool start(QString *error, Services services = Services::Classroom);
    void login(int userId);
    // Course 2001, lesson 3001, as the platform answers the join.
    ClassroomJoinInfo courseJoinInfo() const;

    // A window shown (not run) until its link exists; null when it never came.
    DialogClassroom *open(const ClassroomJoinInfo &info);
    // The window ends as the entrance ends it.
    void close();
    DialogClassroom *window() const { return m_window; }
    // The newest link the window made; null before.
    FakeRtlink *link() const { return m_links.empty() ? nullptr : m_links.back().get(); }
    int destroyedLinks() const { return m_destroyedLinks; }

    // Runs on the creating thread inside Rtlink::create, before it returns.
    std::function<void(FakeRtlink &)> onCreate;
    bool isCreateRefused = false;

    QList<FakeRequest> requestsOf(const QString &method) const;

    SimDataSet seed;
    FakePlatform platform;
    FakeMessageServer messages;
    // The billing and the class reports, and the answer cards' questions; null before start().
    SimClassReports *reports() const { return m_reports.get(); }
    FakeQuestions questions;
    // The members' rows changed from the classroom; null before start().
    SimCourseMembers *courseMembers() const { return m_courseMembers.get(); }
    // The classroom's folders and screenshots; null before start().
    SimCloudDisk *cloudDisk() const { return m_cloudDisk.get(); }

private:
    std::unique_ptr<SimServices> m_wholeSimulator;
    std::unique_ptr<SimCourses> m_courses;
    std::unique_ptr<SimClassroom> m_classroom;
    std::unique_ptr<SimPayments> m_payments;
    std::unique_ptr<SimClassReports> m_reports;
    std::unique_ptr<SimCourseMembers> m_courseMembers;
    std::unique_ptr<SimCloudDisk> m_cloudDisk;
    std::vector<std::unique_ptr<FakeRtlink>> m_links;
    int m_destroyedLinks = 0;
    QPointer<DialogClassroom> m_window;
};
