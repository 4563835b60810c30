#pragma once

#include <QString>

// What the content widgets read out of a message's `content` text when that text is
// itself JSON (gifts, recall and removal notices). Any text is accepted; what is not the
// expected shape gives nothing.
namespace ChatContent {

struct Gift
{
    bool valid = false;    // a non-empty JSON object
    QString pictureUrl;    // `giftUrl`, a path on the upload server
    QString remark;        // "<giver>送给<receiver>\n<count>个<gift>"
};

// A key that is missing or holds no string reads as "".
Gift gift(const QString &content);

// A classroom card (kind 110): who opened which classroom of which course.
struct ClassroomCard
{
    enum class Option { Unknown, Start, Stop };

    bool valid = false;      // a non-empty JSON object
    int courseId = -1;       // `roomId`; -1 when no number
    int lessonId = -1;       // `lessonId`; -1 when no number
    QString courseName;
    QString sendPhone;
    int classroomType = 0;   // 1 formal, 2 temporary, 0 anything else
    Option option = Option::Unknown;
};

ClassroomCard classroomCard(const QString &content);

// "%1 (%2)创建了教室：%3", each value as it stands.
QString classroomCardText(const QString &sendUsername, const ClassroomCard &card);

// The `content` text of a recall or removal notice; "" when the text is no JSON document.
QString noticeText(const QString &content);

} // namespace ChatContent
