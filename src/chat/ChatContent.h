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

// The `content` text of a recall or removal notice; "" when the text is no JSON document.
QString noticeText(const QString &content);

} // namespace ChatContent
