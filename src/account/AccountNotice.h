#pragma once

#include <QJsonObject>
#include <QString>

// The notices of the account forms: a message box without buttons that closes by itself,
// run modally.
namespace AccountNotice {

// How long a notice stays: the form's own input checks, platform replies.
constexpr int kInputCheckMs = 5000;
constexpr int kReplyMs = 2000;

// In a box of its own.
void show(const QString &text, int closeMs = kReplyMs);

// A local input check failed: its notice in a box of its own, for kInputCheckMs.
void showInputCheck(const QString &text);

// The failure a platform reply reports, in a box of its own: `networkText` for no
// reply ("网络异常，请求失败！" when empty), else the reply's `msg`. True when the reply
// failed; false, and nothing shown, for a success.
bool showFailure(const QJsonObject &reply, const QString &networkText = QString());

// In the application's shared box g_pDialogTip (nothing when it does not exist).
void showShared(const QString &text, int closeMs = kReplyMs);

} // namespace AccountNotice
