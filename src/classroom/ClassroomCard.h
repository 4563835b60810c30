#pragma once

#include <QString>

// What a classroom reads of a classroom card (chat message 110) that another member's
// class start or stop put into the course room: the card's `content` is the compact JSON
// text of an object with the lesson, the kind of classroom and whether the class starts.
// Numbers are decimal texts; anything else reads as 0.
class ClassroomCard
{
public:
    // The card in `content`. A text that is no JSON object reads as an empty card, and
    // `problem` (when given) says why.
    static ClassroomCard read(const QString &content, QString *problem = nullptr);

    // The start of an ordinary (not temporary) classroom: the only card whose lesson a
    // classroom takes over.
    bool isOrdinaryStart() const;

    int lessonId = 0;
    int classroomType = 0;  // 1 ordinary, 2 temporary
    QString option;         // "start" or "stop"
};
