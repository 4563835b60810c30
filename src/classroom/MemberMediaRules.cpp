/*
 * Decides whether a media request is allowed and where a new camera belongs in the priority list.
 * Both use only the values passed in and keep no state. check() returns the first refusal that
 * applies, so the order of its tests decides which reason is reported.
 */
#include "classroom/MemberMediaRules.h"

#include "classroom/MediaStrip.h"

#include <initializer_list>
#include <utility>

namespace {

constexpr int kMicrophone = 2;
constexpr int kFirstCamera = 1;
constexpr int kSecondCamera = 8;
constexpr int kCoachingScene = 1;
constexpr int kHighQualityScene = 3;

} // namespace

bool MemberMediaRules::isStaff(int identity)
{
    return identity == 3 || identity == 4;
}

bool MemberMediaRules::isCamera(int mediaType)
{
    return mediaType == kFirstCamera || mediaType == kSecondCamera;
}

MemberMediaRules::Verdict MemberMediaRules::check(const Request &request, const Room &room)
{
    if (!room.hasRow)
        return NoRow;
    if (!room.isOnline)
        return Offline;
    if (room.classingUserId == -1)
        return NoClass;
    const bool isVideo = request.mediaType != kMicrophone;
    // The class switches the own cameras itself; only the scene limits them.
    if (!(isVideo && request.isSelf)) {
        if (!isStaff(room.ownIdentity))
            return NotStaff;
        // Staff cannot switch the classing teacher's streams from another machine, while the
        // teacher passes this test for the own ones.
        if (request.userId == room.classingUserId && request.userId != room.ownUserId)
            return ClassingTeacher;
        if (isVideo && room.terminalType != kPcClient && room.scene != kCoachingScene)
            return NotPcClient;
    }
    if (isVideo && request.isOpen && request.mediaType == kSecondCamera && room.scene != kHighQualityScene)
        return SecondCameraOutsideHighQuality;
    // Only opening is limited: with four microphones open a fifth is refused, but closing one
    // still passes.
    if (!isVideo && request.isOpen && room.openMicrophones >= kMaxOpenMicrophones)
        return TooManyMicrophones;
    return Allowed;
}

int MemberMediaRules::insertPosition(const QStringList &keys, int userId, int mediaType, int classingUserId,
                                     int ownUserId)
{
    if (keys.contains(MediaStrip::key(userId, mediaType)))
        return -1;
    // The place right behind the first of `places` that is listed, else `otherwise`.
    const auto behindFirstOf = [&keys](std::initializer_list<std::pair<int, int>> places, int otherwise) {
        // The order of the places is their priority. With keys "7,1", "7,8", "3,1", teacher 7 and
        // own user 3, the own second camera goes behind "3,1" at position 3; were "3,1" not
        // listed, it would go behind "7,8" at 2.
        for (const auto &place : places) {
            const int index = keys.indexOf(MediaStrip::key(place.first, place.second));
            if (index >= 0)
                return index + 1;
        }
        return otherwise;
    };
    const int teacher = classingUserId;
    if (userId == teacher)
        return mediaType == kFirstCamera ? 0 : behindFirstOf({{teacher, kFirstCamera}}, 0);
    if (userId == ownUserId) {
        return mediaType == kFirstCamera
                   ? behindFirstOf({{teacher, kSecondCamera}, {teacher, kFirstCamera}}, 0)
                   : behindFirstOf({{userId, kFirstCamera}, {teacher, kSecondCamera}, {teacher, kFirstCamera}}, 0);
    }
    if (mediaType == kSecondCamera)
        return behindFirstOf({{userId, kFirstCamera}}, int(keys.size()));
    return int(keys.size());
}
