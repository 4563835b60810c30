#pragma once

#include <QJsonObject>
#include <QString>

class QDialog;

// The one way the windows tell the user about a failed request or a refused input: a
// message box without buttons that closes by itself, run modally. Every notice and
// question closes on a login elsewhere (ModalRun): a slot that shows one must not touch
// its object afterwards unless a ModalRun guard says it still lives.
namespace ReplyNotice {

// How long a notice stays: the account forms' own input checks, platform replies.
constexpr int kInputCheckMs = 5000;
constexpr int kReplyMs = 2000;

// In a box of its own.
void show(const QString &text, int closeMs = kReplyMs);

// A local input check failed: its notice in a box of its own, for kInputCheckMs.
void showInputCheck(const QString &text);

// In the application's shared box g_pDialogTip; in a box of its own while there is none
// yet or while the shared box is open (a question in it keeps its text and its answer).
void showShared(const QString &text, int closeMs = kReplyMs);

// The failure a platform reply reports (PlatformRequest::failureText): `networkText`
// for no reply ("网络异常，请求失败！" when empty), else the reply's `msg`. True when the
// reply failed; false, and nothing shown, for a success. showFailure shows it in a box
// of its own, showSharedFailure in the shared box.
bool showFailure(const QJsonObject &reply, const QString &networkText = QString());
bool showSharedFailure(const QJsonObject &reply, const QString &networkText = QString());

// A question with "确定" and "取消" in a box of its own, without time-out; true when
// the user pressed "确定".
bool confirm(const QString &text);

// A question with the given captions in a box of its own, without time-out; true when
// the user pressed the first. A question that belongs to the window `over` also ends,
// unanswered, when that window closes or goes.
bool ask(const QString &text, const QString &okCaption, const QString &cancelCaption, QDialog *over = nullptr);

} // namespace ReplyNotice
