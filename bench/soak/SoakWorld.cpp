#include "SoakWorld.h"

#include "core/PlatformApi.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>

namespace {

constexpr int kCameraPayloadType = 102; // media type 1 + 101
constexpr int kMediaRedType = 1;        // the RED byte of a media (not parity) datagram

// A page of the room's document: one colour each, with a dark cross, so that a wrong
// page or placement changes pixels.
bool writePage(const QString &path, int page)
{
    QImage image(1200 + 100 * page, 900, QImage::Format_RGB32);
    image.fill(QColor(230, 230, 210 - 60 * page));
    for (int x = 0; x < image.width(); ++x)
        image.setPixelColor(x, image.height() / 3, Qt::darkBlue);
    for (int y = 0; y < image.height(); ++y)
        image.setPixelColor(image.width() / 4, y, Qt::darkBlue);
    return QDir().mkpath(QFileInfo(path).path()) && image.save(path, "PNG");
}

} // namespace

constexpr unsigned SoakWorld::kStudents[2];

QString SoakWorld::start()
{
    QString error;
    if (!m_seed.load(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json", &error))
        return error;
    QJsonArray members;
    for (unsigned student : kStudents)
        members.append(QJsonObject{{"uiId", int(student)}, {"cjuType", 1}, {"loginFrom", 1}});
    if (!m_seed.setCourseMembers(int(kCourse), members))
        return "the course has no members";
    if (!mcu.start())
        return "the media server did not start";
    mcu.setClassStateOnJoin(true);
    mcu.setDeviceFlagsOnEntry(true);
    mcu.setMediaFaults({5, 0, 5, 0, 20261218});
    mcu.setMediaFilter([this](const MediaForward &datagram, MediaFault &) {
        countPicture(datagram);
        return false; // the random faults decide
    });
    if (!m_messages.listen())
        return "the message server did not start";
    m_files = std::make_unique<FakeFileServer>(m_store.filePath("files"));
    if (!m_files->listen())
        return "the file server did not start";
    for (int page = 1; page <= 2; ++page) {
        if (!writePage(m_files->storedPath(kCourse, kTeacher, QString("doc-%1.png").arg(page)), page))
            return "the document's pages were not stored";
    }
    m_seed.setServer("mcu_server", QString("127.0.0.1:%1").arg(mcu.port()));
    m_courses = std::make_unique<SimCourses>(m_seed);
    m_courses->install(m_platform);
    m_classroom = std::make_unique<SimClassroom>(m_seed);
    m_classroom->install(m_platform);
    m_cloudDisk = std::make_unique<SimCloudDisk>(m_seed);
    m_cloudDisk->install(m_platform);
    m_centre = std::make_unique<FakeRecordingCentre>(m_store.filePath("recordings"));
    if (!m_centre->listen())
        return "the recording centre did not start";
    m_seed.setServer("recording_centre", QString("127.0.0.1:%1").arg(m_centre->port()));
    m_seed.setServer("recording_watch", QString("127.0.0.1:%1").arg(m_centre->watchPort()));
    m_recordings = std::make_unique<SimRecordings>(m_seed, *m_cloudDisk);
    m_recordings->install(m_platform);
    m_platform.setSignKeyWords(PlatformApi::signKeyWords());
    if (!m_platform.listen())
        return "the platform did not start";
    return {};
}

std::unique_ptr<MemberProgram> SoakWorld::member(unsigned userId)
{
    return std::make_unique<MemberProgram>(
        "soak_member", QStringList{QString::number(userId), m_platform.hostAndPort(), QString::number(m_messages.port()),
                                   QString::number(kCourse), "3001"});
}

// On the media server's thread, for every datagram it forwards.
void SoakWorld::countPicture(const MediaForward &datagram)
{
    if (datagram.payloadType != kCameraPayloadType || datagram.redType != kMediaRedType)
        return;
    std::lock_guard<std::mutex> lock(m_picturesMutex);
    m_sent[datagram.ssrc].insert(datagram.timestamp);
    m_forwarded[{datagram.ssrc, datagram.to}].insert(datagram.timestamp);
}

int SoakWorld::picturesFrom(unsigned from) const
{
    std::lock_guard<std::mutex> lock(m_picturesMutex);
    const auto found = m_sent.find(from);
    return found == m_sent.end() ? 0 : int(found->second.size());
}

int SoakWorld::picturesForwarded(unsigned from, unsigned to) const
{
    std::lock_guard<std::mutex> lock(m_picturesMutex);
    const auto found = m_forwarded.find({from, to});
    return found == m_forwarded.end() ? 0 : int(found->second.size());
}
