#pragma once

#include <QString>
#include <QStringList>

// The rules of opening and closing members' cameras and microphones: who may ask for
// which stream in which scene, how many microphones a room may have open, and where a
// newly published camera goes in the room's priority list of camera streams. Pure; the
// caller gathers what the member list and the class state say.
class MemberMediaRules
{
public:
    // The room's sound is mixed from at most this many microphones.
    static constexpr int kMaxOpenMicrophones = 4;
    // Terminal type of the PC client; only its cameras follow the teaching layouts.
    static constexpr int kPcClient = 1;

    // The outcome of a request, numbered as the window logs its refusals.
    enum Verdict {
        Allowed = 0,
        NoRow = 2,               // nothing to put back
        Offline = 3,
        NoClass = 4,
        NotStaff = 5,
        ClassingTeacher = 6,     // only the teacher's own machine switches the teacher's media
        NotPcClient = 7,
        SecondCameraOutsideHighQuality = 8,
        TooManyMicrophones = 9,  // refused with a tip, not a log number
    };

    // One click on a camera (type 1 or 8) or microphone (type 2) control.
    struct Request
    {
        int userId = -1;
        int mediaType = 1;
        bool isOpen = true;
        bool isSelf = false;  // the own camera switched by the class itself (start, scenes)
    };

    // What the window knows when the request comes.
    struct Room
    {
        bool hasRow = true;     // the member list has a row for the target
        bool isOnline = true;
        int terminalType = kPcClient;
        int ownUserId = -1;
        int ownIdentity = 2;    // cjuType of the own row
        int classingUserId = -1;
        int scene = 1;
        int openMicrophones = 0;
    };

    static Verdict check(const Request &request, const Room &room);
    // Whether a cjuType is the course's teacher (3) or an assistant (4).
    static bool isStaff(int identity);
    static bool isCamera(int mediaType);

    // Where a camera key newly published by `userId` goes in the priority list `keys`:
    // the classing teacher's cameras first, then the own, then everybody else's in the
    // order announced, each second camera right behind the member's first when that is
    // listed already. -1 when the key is listed already.
    static int insertPosition(const QStringList &keys, int userId, int mediaType, int classingUserId, int ownUserId);
};
