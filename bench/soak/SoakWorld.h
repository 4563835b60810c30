#pragma once

#include "FakeFileServer/FakeFileServer.h"
#include "LiveClassServers.h"
#include "MemberProgram.h"

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <mutex>
#include <set>

// The servers of a soak class on loopback: those of a live class, with course 2001's
// students 1002 and 1004, the media server losing and reordering 5% of the media
// datagrams, and a file server with a two-page document of the room. It counts the camera
// pictures the media server forwards.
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

    FakeRecordingCentre &centre() { return *m_servers.centre(); }
    quint16 fileServerPort() const { return m_files->port(); }

private:
    void countPicture(const MediaForward &datagram);
    QString storeDocument();

    LiveClassServers m_servers;
    QTemporaryDir m_store;
    std::unique_ptr<FakeFileServer> m_files;

    mutable std::mutex m_picturesMutex; // guards the two maps: the media server's thread counts
    std::map<unsigned, std::set<std::uint32_t>> m_sent;
    std::map<std::pair<unsigned, unsigned>, std::set<std::uint32_t>> m_forwarded;
};
