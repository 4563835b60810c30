#pragma once

#include "FakeRecordingCentre/FakeRecordingCentre.h"

#include <QJsonObject>
#include <QString>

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

    // Lists a stored recording in the cloud disk as a video (its size in KB, as every
    // row gives it) and stores the video on `platform`, as the centre makes it of the
    // lesson file beside it. False, with the reason in `problem`, when the description
    // names no folder of the owner or no video could be made of the file.
    bool addStoredRecording(const FakeRecordingCentre::StoredRecording &recording, FakePlatform &platform,
                            QString *problem = nullptr);

private:
    const SimDataSet &m_data;
    SimCloudDisk &m_disk;
};
