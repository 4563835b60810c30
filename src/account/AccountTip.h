#pragma once

#include <QString>

// The notices of the account windows: no buttons, closing by themselves.
namespace AccountTip {

// Notices about platform replies and the form's own checks stay this long.
constexpr int kNoticeMs = 2000;

// In the shared box g_pDialogTip (nothing when it does not exist).
void showShared(const QString &text);

// In a box of its own, for notices that must not replace one already showing.
void showOwn(const QString &text);

} // namespace AccountTip
