#pragma once

#include <QJsonObject>
#include <QString>

// The rules of the chat messages that reach an open classroom besides its in-room ones:
// the platform's commands about a course (401 frozen, 402 assistants and 403 teacher
// changed) name it by a numeric `roomId`, and the spirit room's messages are passed on
// into the course room they name. The message server vouches for no sender, so nothing
// here trusts one.
class RoomCommand
{
public:
    // The course a platform command names: `roomId` as a whole JSON number. Text, a
    // missing member or a fraction reads as 0, which names no course.
    static int courseOf(const QJsonObject &message);

    // Whether a spirit message for course `courseId` goes on into that course's room from
    // the classroom of course `ownCourseId`: only into its own course, and never a code
    // that acts on members or answer cards there (60, 61, 401 to 403, 203, 205, 206).
    static bool isPassedOn(const QJsonObject &message, int courseId, int ownCourseId);

    // A member command the staff sends into the course room `roomId`: 60 (a member removed)
    // or 61 (chatting forbidden, "Y", or allowed, "N") for the user `receiver` ("*" for
    // everybody), every value as text.
    static QJsonObject memberCommand(int code, const QString &receiver, const QString &content, int roomId,
                                     int sendUserId, const QString &sendUsername);
};
