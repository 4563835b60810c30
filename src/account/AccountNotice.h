#pragma once

#include <QString>

// The notices of the account forms: a message box without buttons that closes by itself,
// run modally.
namespace AccountNotice {

// How long a notice stays: the form's own input checks, platform replies.
constexpr int kInputCheckMs = 5000;
constexpr int kReplyMs = 2000;

// In a box of its own.
void show(const QString &text, int closeMs = kReplyMs);

// In the application's shared box g_pDialogTip (nothing when it does not exist).
void showShared(const QString &text, int closeMs = kReplyMs);

} // namespace AccountNotice
