#pragma once

#include "FakeMcu/FakeMcu.h"
#include "FakeMessageServer/FakeMessageServer.h"
#include "FakePlatform/FakePlatform.h"
#include "FakeRecordingCentre/FakeRecordingCentre.h"
#include "SimClassroom.h"
#include "SimCloudDisk.h"
#include "SimCourses.h"
#include "SimDataSet.h"
#include "SimRecordings.h"

#include <QTemporaryDir>

#include <memory>

// The servers that member programs of a live class meet on loopback: the platform with
// the simulator's course data (courses, classroom, the classroom's cloud-disk folders and
// recordings), the message server, the media server, which tells a joining member whether
// a class runs and which cameras the others have, and the recording centre with its watch.
class LiveClassServers
{
public:
    // Reads the simulator's seed; empty on success, else what failed. The seed may be
    // changed between this and start().
    QString loadSeed();
    // Starts every server on the seed; empty on success, else what failed.
    QString start();

    SimDataSet seed;
    FakePlatform platform;
    FakeMessageServer messages;
    FakeMcu mcu;
    // Null before start().
    FakeRecordingCentre *centre() const { return m_centre.get(); }

private:
    QTemporaryDir m_recordingStore;
    std::unique_ptr<SimCourses> m_courses;
    std::unique_ptr<SimClassroom> m_classroom;
    std::unique_ptr<SimCloudDisk> m_cloudDisk;
    std::unique_ptr<SimRecordings> m_recordings;
    std::unique_ptr<FakeRecordingCentre> m_centre;
};
