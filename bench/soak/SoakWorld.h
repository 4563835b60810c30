#pragma once

#include "FakeFileServer/FakeFileServer.h"
#include "FakeMcu/FakeMcu.h"
#include "FakeMessageServer/FakeMessageServer.h"
#include "FakePlatform/FakePlatform.h"
#include "FakeRecordingCentre/FakeRecordingCentre.h"
#include "SimClassroom.h"
#include "SimCloudDisk.h"
#include "SimCourses.h"
#include "SimDataSet.h"
#include "SimRecordings.h"

#include "MemberProgram.h"

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <mutex>
#include <set>

// The servers of a soak class on loopback: the platform with the simulator's course data
// (course 2001, its student 1002 and a second student 1004), the message server, the file
// server with a two-page document of the room, the recording centre, and the media server
// losing and reordering 5% of the media datagrams. It counts the camera pictures it
// forwards.
class SoakWorld
{
public:
    static constexpr unsigned kTeacher = 1001;
    static constexpr unsigned kStudents[2] = {1002, 1004};
    static constexpr unsigned kCourse = 2001;

    // Empty on success, else what failed.
    QString start();

    // A member program (soak_member) of the course's lesson, as `userId`.
    std::unique_ptr<MemberProgram> member(unsigned userId);

    // Camera pictures (distinct frame times) the media server got from `from`, and
    // forwarded from `from` to `to`.
    int picturesFrom(unsigned from) const;
    int picturesForwarded(unsigned from, unsigned to) const;

    FakeMcu mcu;
    FakeRecordingCentre &centre() { return *m_centre; }
    quint16 fileServerPort() const { return m_files->port(); }

private:
    void countPicture(const MediaForward &datagram);

    SimDataSet m_seed;
    FakePlatform m_platform;
    FakeMessageServer m_messages;
    QTemporaryDir m_store;
    std::unique_ptr<FakeFileServer> m_files;
    std::unique_ptr<SimCourses> m_courses;
    std::unique_ptr<SimClassroom> m_classroom;
    std::unique_ptr<SimCloudDisk> m_cloudDisk;
    std::unique_ptr<SimRecordings> m_recordings;
    std::unique_ptr<FakeRecordingCentre> m_centre;

    mutable std::mutex m_picturesMutex; // guards the two maps: the media server's thread counts
    std::map<unsigned, std::set<std::uint32_t>> m_sent;
    std::map<std::pair<unsigned, unsigned>, std::set<std::uint32_t>> m_forwarded;
};
