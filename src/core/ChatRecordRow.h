#pragma once

#include <QJsonObject>

// The platform's chat records (rows of the friendChat and courseChat history pages)
// turned into chat messages as they travel through the rooms.
class ChatRecordRow
{
public:
    // The friend of a friend-chat row: its sender, or its receiver when the user sent it.
    static int friendOf(const QJsonObject &row, int selfId);
    static QJsonObject friendMessage(const QJsonObject &row);
    static QJsonObject courseMessage(const QJsonObject &row);
    // The page to ask for next when a chat holds `entries` and pages have `rows`.
    static int nextPage(int entries, int rows);

private:
    // Fields every record has alike: content, time, sender, kind, uuid, voice length.
    static QJsonObject commonFields(const QJsonObject &row, const char *contentKey, const char *nameKey,
                                    const char *typeKey);
};
