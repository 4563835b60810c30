/*
 * Brings up the class's servers and tallies the camera pictures passing through the media server.
 * start() comes before member(), which hands each program the running servers' ports and a ticket
 * for its user. The tallies are filled on the media server's thread and read from the caller's, so
 * both sides take the same mutex.
 */
#include "SoakWorld.h"

#include "BoardTestKit.h"

#include <QColor>
#include <QJsonArray>

namespace {

constexpr int kCameraPayloadType = 102; // media type 1 + 101
constexpr int kMediaRedType = 1;        // the RED byte of a media (not parity) datagram

} // namespace

// Before C++17 the range loop over this array in start() needs a definition outside the class;
// from C++17 on it is redundant.
constexpr unsigned SoakWorld::kStudents[2];

QString SoakWorld::start()
{
    QString failed = m_servers.loadSeed();
    if (!failed.isEmpty())
        return failed;
    QJsonArray members;
    for (unsigned student : kStudents)
        members.append(QJsonObject{{"uiId", int(student)}, {"cjuType", 1}, {"loginFrom", 1}});
    if (!m_servers.seed.setCourseMembers(int(kCourse), members))
        return "the course has no members";
    failed = m_servers.start();
    if (!failed.isEmpty())
        return failed;
    m_servers.mcu.setMediaFaults({5, 0, 5, 0, 20261218});
    m_servers.mcu.setMediaFilter([this](const MediaForward &datagram, MediaFault &) {
        countPicture(datagram);
        return false; // the random faults decide
    });
    return storeDocument();
}

QString SoakWorld::storeDocument()
{
    m_files = std::make_unique<FakeFileServer>(m_store.filePath("files"));
    if (!m_files->listen())
        return "the file server did not start";
    for (int page = 1; page <= 2; ++page) {
        // One colour a page, with a dark cross, so that a wrong page or placement changes pixels.
        const QString path = m_files->storedPath(kCourse, kTeacher, QString("doc-%1.png").arg(page));
        // Page 1 is 1300x900 with blue at 150, page 2 is 1400x900 with blue at 90, so they differ
        // in size as well as colour.
        if (!BoardTestKit::writePicture(path, QSize(1200 + 100 * page, 900), QColor(230, 230, 210 - 60 * page)))
            return "the document's pages were not stored";
    }
    return {};
}

std::unique_ptr<MemberProgram> SoakWorld::member(unsigned userId)
{
    return std::make_unique<MemberProgram>(
        "soak_member", QStringList{QString::number(userId), m_servers.platform.hostAndPort(),
                                   QString::number(m_servers.messages.port()),
                                   QString::number(kCourse), "3001",
                                   QString::fromLatin1(m_servers.messages.issueTicket(userId))});
}

// On the media server's thread, for every datagram it forwards.
void SoakWorld::countPicture(const MediaForward &datagram)
{
    if (datagram.payloadType != kCameraPayloadType || datagram.redType != kMediaRedType)
        return;
    std::lock_guard<std::mutex> lock(m_picturesMutex);
    // The datagrams of one picture share a timestamp and the sets keep it once, so a picture
    // counts from its first datagram seen, however many follow. Forwarding it to two members adds
    // one entry here and one to each pair below.
    m_sent[datagram.ssrc].insert(datagram.timestamp);
    m_forwarded[{datagram.ssrc, datagram.to}].insert(datagram.timestamp);
}

int SoakWorld::picturesFrom(unsigned from) const
{
    std::lock_guard<std::mutex> lock(m_picturesMutex);
    const auto found = m_sent.find(from);
    // A member with no camera datagram seen has no entry, which reads as 0 pictures.
    return found == m_sent.end() ? 0 : int(found->second.size());
}

int SoakWorld::picturesForwarded(unsigned from, unsigned to) const
{
    std::lock_guard<std::mutex> lock(m_picturesMutex);
    const auto found = m_forwarded.find({from, to});
    return found == m_forwarded.end() ? 0 : int(found->second.size());
}
