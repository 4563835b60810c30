#pragma once

#include "FakeRecordingCentre/FakeRecordingCentre.h"

#include <QJsonObject>

class FakePlatform;
class SimCloudDisk;
class SimDataSet;

// Recording and live broadcast of the classroom: rms course/getRbuIpAndPort names the
// recording centre started beside the platform ("recording_centre" of the data set);
// rms course/saveOrUpdate with `isOnline` switches a lesson's broadcast and hands out
// its push address (with a fresh stream key) and its watch address ("recording_watch");
// aas organization/queryDetail tells whether a school bought the live function. A
// recording the centre stored becomes a file of its owner's cloud disk, in the folder
// its description names (the classroom names "录像"), and is served like every file.
class SimRecordings
{
public:
    SimRecordings(const SimDataSet &data, SimCloudDisk &disk);

    // Adds the routes to the platform; this object must outlive it. A course/saveOrUpdate
    // without `isOnline` goes to the route installed before, if any.
    void install(FakePlatform &platform);

    QJsonObject getRbuIpAndPort(const QJsonObject &params) const;
    QJsonObject saveLiveState(const QJsonObject &params) const;
    QJsonObject queryDetail(const QJsonObject &params) const;

    // Lists a stored recording in the cloud disk and stores its bytes on `platform`;
    // false when the description names no folder of the owner or the file is unreadable.
    bool addStoredRecording(const FakeRecordingCentre::StoredRecording &recording, FakePlatform &platform);

private:
    const SimDataSet &m_data;
    SimCloudDisk &m_disk;
};
