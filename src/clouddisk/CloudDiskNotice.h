#pragma once

#include <QJsonObject>
#include <QString>

// The cloud disk's message boxes: notices without buttons that close after 2000 ms, and
// confirmations with "确定" and "取消" that wait for the user. Each runs modally in a box
// of its own.
namespace CloudDiskNotice {

void show(const QString &text);
// In the application's shared box (a box of its own while there is none).
void showShared(const QString &text);
// Shows what a failed reply reports (`networkText` for no reply, else its `msg`); true
// when it failed, false and nothing shown for a success.
bool showFailure(const QJsonObject &reply, const QString &networkText);
// True when the user pressed "确定".
bool confirm(const QString &text);

} // namespace CloudDiskNotice
