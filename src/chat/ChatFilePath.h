#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The one rule from a chat message to its file in the data folder:
// "chats/<room>/<sender>/<name>". Room and sender must read as positive integers and the
// name must already be a bare file name; anything else names no file, so a message can
// never make the client read or write outside its room's folder.
namespace ChatFilePath {

// A positive integer from a message value (decimal text or a whole JSON number); 0 when
// it is none.
int positiveId(const QJsonValue &value);

// The folder "chats/<room>/<sender>/" under the data folder; empty for ids below 1.
QString folder(int roomId, int senderId);

// The file; empty when an id or the name is refused.
QString localPath(int roomId, int senderId, const QString &fileName);

// The same from the message's `roomId` and `sendUserId`.
QString localPath(const QJsonObject &message, const QString &fileName);

// localPath, with its folder made when missing; empty when refused or not makeable.
QString prepare(int roomId, int senderId, const QString &fileName);

// The reduced copy's name of a picture: "_lite" in front of the last extension
// ("a.b.png" gives "a.b_lite.png"; a name without one just gets "_lite").
QString thumbnailName(const QString &fileName);

} // namespace ChatFilePath
