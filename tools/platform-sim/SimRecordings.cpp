/*
 * Answers the classroom's requests about recording and broadcasting from the data set, and turns
 * stored recordings into cloud-disk videos. The route handlers only read: they look up the course
 * or school, then build addresses from the configured servers, and no live state is kept between
 * calls. addStoredRecording() works outside the routes: it checks the target folder, makes an mp4,
 * hands the bytes to the platform and registers a disk row pointing to the same path. install()
 * has to run after the service whose course/saveOrUpdate it wraps, or there is nothing to hand
 * other changes to.
 */
#include "SimRecordings.h"

#include "SimCloudDisk.h"
#include "SimDataSet.h"
#include "SimLessonVideo.h"

#include "FakeFileServer/StoreFile.h"
#include "FakePlatform/FakePlatform.h"
#include "clouddisk/ResourceNode.h"

#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>

namespace {

// Expects "host:port": "centre:1935" gives "centre" here and "1935" in portOf().
QString hostOf(const QString &hostAndPort)
{
    return hostAndPort.section(':', 0, 0);
}

// Without a colon there is no second section, and the result is an empty string.
QString portOf(const QString &hostAndPort)
{
    return hostAndPort.section(':', 1, 1);
}

// A stream per lesson; the key changes with every broadcast, as a platform's would.
QString streamName(const QJsonObject &params)
{
    // Both ids are read as strings, "7" and "12" giving "kuvo_7_12"; a JSON number would read as
    // empty. The name stays the same for a lesson, so its watch address survives a new key.
    return QStringLiteral("kuvo_%1_%2").arg(params.value("ciId").toString(), params.value("cpiId").toString());
}

// Cloud-disk rows give sizes in whole KB, as the client registers its uploads.
constexpr qint64 kBytesPerKb = 1024;

QString freshStreamKey()
{
    // Sixteen hex digits padded with zeros, so the key has a fixed length: 255 would become
    // 00000000000000ff.
    return QStringLiteral("key=%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

} // namespace

SimRecordings::SimRecordings(const SimDataSet &data, SimCloudDisk &disk)
    : m_data(data), m_disk(disk)
{
}

void SimRecordings::install(FakePlatform &platform)
{
    platform.addRoute("rms", "course", "getRbuIpAndPort",
                      [this](const QJsonObject &params) { return getRbuIpAndPort(params); });
    // Fetched before the next call puts this class's handler on the same route; fetched afterwards
    // it would be that handler, calling itself without end. The lambda keeps its own copy.
    const FakePlatform::Handler courseChanges = platform.route("rms", "course", "saveOrUpdate");
    platform.addRoute("rms", "course", "saveOrUpdate", [this, courseChanges](const QJsonObject &params) {
        // The presence of the key decides, not its value, so switching a broadcast off comes here
        // as well.
        if (params.contains("isOnline"))
            return saveLiveState(params);
        // The earlier handler is empty when no such route was installed, and calling an empty
        // function would throw.
        return courseChanges ? courseChanges(params) : FakePlatform::errorReply(QStringLiteral("不支持的操作"));
    });
    platform.addRoute("aas", "organization", "queryDetail",
                      [this](const QJsonObject &params) { return queryDetail(params); });
}

QJsonObject SimRecordings::getRbuIpAndPort(const QJsonObject &params) const
{
    // A missing or non-numeric `ciId` turns into 0 and is looked up as course 0.
    if (m_data.course(params.value("ciId").toString().toInt()).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    const QString centre = m_data.servers().value("recording_centre").toString();
    return FakePlatform::okReply(QJsonObject{{"rbuIpAddress", hostOf(centre)}, {"rbuPort", portOf(centre)}});
}

QJsonObject SimRecordings::saveLiveState(const QJsonObject &params) const
{
    if (m_data.course(params.value("ciId").toString().toInt()).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    if (params.value("flag").toString() != "2")
        return FakePlatform::errorReply(QStringLiteral("不支持的操作"));
    // Anything but "1" counts as switching off. It is confirmed without addresses, and there is
    // nothing to undo because switching on stores nothing.
    if (params.value("isOnline").toString() != "1")
        return FakePlatform::okReply();
    const QString centre = m_data.servers().value("recording_centre").toString();
    const QString watch = m_data.servers().value("recording_watch").toString();
    // Both addresses share this name, but only the push address carries the key, so viewers are
    // not given what a broadcaster needs.
    const QString stream = streamName(params);
    return FakePlatform::okReply(QJsonObject{
        {"rtmp_server", QStringLiteral("rtmp://%1/live/%2?%3").arg(centre, stream, freshStreamKey())},
        {"onlineAddress", QStringLiteral("http://%1/live/%2").arg(watch, stream)},
    });
}

// Schools are found through their users, since the data set's organization() is asked by user id:
// the first user with the wanted `niId` leads to the school.
QJsonObject SimRecordings::queryDetail(const QJsonObject &params) const
{
    const int niId = params.value("niId").toString().toInt();
    for (const QJsonValue &user : m_data.users()) {
        // Users without a school read as `niId` 0, so a request with a missing or zero id would
        // otherwise match the first of them.
        if (niId == 0 || user.toObject().value("niId").toInt() != niId)
            continue;
        QJsonObject school = m_data.organization(user.toObject().value("uiId").toInt());
        // The first matching user decides: if no school entry belongs to that user, the search
        // ends in the error reply.
        if (school.isEmpty())
            break;
        // A school in the seed bought the live function unless it says otherwise.
        return FakePlatform::okReply(QJsonObject{{"niId", niId}, {"niName", school.value("niName")},
                                                 {"hasOnline", school.value("hasOnline").toInt(1)}});
    }
    return FakePlatform::errorReply(QStringLiteral("网校不存在"));
}

// The folder is checked before a video is made, so a recording with a bad description leaves no
// new file behind.
bool SimRecordings::addStoredRecording(const FakeRecordingCentre::StoredRecording &recording, FakePlatform &platform,
                                       QString *problem)
{
    const QJsonObject folder = m_disk.file(recording.field("nrfParentId").toInt());
    // The folder must also belong to the recording's owner, which keeps a recording out of another
    // user's disk.
    if (folder.value("nfrType").toInt() != ResourceFolder || folder.value("uiId").toInt() != int(recording.userId)) {
        if (problem)
            *problem = QStringLiteral("its description names no folder of its owner");
        return false;
    }
    const QString videoPath = recording.path + QStringLiteral(".mp4");
    const QString part = StoreFile::reserve(videoPath);
    QFile video(videoPath);
    // The order matters, as each step uses the result of the one before: the video is written to
    // the reserved part, moved to its final name, then opened. The first failure skips the rest,
    // so a failed write never replaces `videoPath`.
    if (part.isEmpty() || !SimLessonVideo::write(recording.path, part, problem) || !StoreFile::replace(part, videoPath)
        || !video.open(QIODevice::ReadOnly)) {
        // A more exact reason already in `problem` is kept; the general one only fills an empty
        // string.
        if (problem && problem->isEmpty())
            *problem = QStringLiteral("its video is unreadable");
        return false;
    }
    const QByteArray bytes = video.readAll();
    // Owner and recording id make up the path: recording 7 of user 1001 becomes
    // /recordings/1001/7.mp4.
    const QString storedPath = QStringLiteral("/recordings/%1/%2.mp4").arg(recording.userId).arg(recording.id);
    platform.storeFile(storedPath, bytes); // served under the upload path, as uploads are
    // The classroom names a recording by room and time alone; the disk lists it as the
    // video file it now is, which its players and the sale list know by the suffix.
    QString name = recording.field("nfrName");
    // Case is ignored, so "a.MP4" stays as it is instead of becoming "a.MP4.mp4".
    if (!name.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive))
        name += QLatin1String(".mp4");
    // Filled in like a client's request, with numbers as strings. `nfrTempPath` must equal the
    // path given to storeFile(), or the row would point to no content. The size is rounded down:
    // 2500 bytes are listed as 2 KB.
    m_disk.saveOrUpdate(QJsonObject{{"flag", "1"},
                                    {"uiId", QString::number(recording.userId)},
                                    {"nfrName", name},
                                    {"nfrDesc", recording.field("nfrDesc")},
                                    {"nfrPrice", recording.field("nfrPrice")},
                                    {"nfrType", QString::number(ResourceVideo)},
                                    {"nrfParentId", recording.field("nrfParentId")},
                                    {"isGrant", "0"},
                                    {"nfrSize", QString::number(bytes.size() / kBytesPerKb)},
                                    {"nfrTempPath", storedPath}});
    return true;
}
