#pragma once

#include <QByteArray>

// A system event of the platform for a user's personal room 888 (balance changed 567,
// WeChat bound 678, ...): a chat message from user 0 with an empty content, as the
// message server delivers it.
namespace SimSystemEvent {

constexpr int kPersonalRoom = 888;
constexpr int kBalanceChanged = 567;
constexpr int kWechatBound = 678;

QByteArray text(int typeId, int uiId);

} // namespace SimSystemEvent
