#pragma once

#include <QJsonObject>
#include <QString>

// Failure messages of the home window and its pages: no buttons, closed after 2000 ms.
namespace HomeTip {

// The shared message box g_pDialogTip (a box of its own when there is none yet).
void showShared(const QString &text);
// A message box made for this one message and destroyed when it closed.
void showOwn(const QString &text);

// Empty when the reply carries a body to read; else what to show: `networkFailure` for
// an empty reply, the platform's `msg` for a refusal.
QString replyError(const QJsonObject &reply, const QString &networkFailure);

// Shows the reply's error through the shared box; true when there was one.
bool failed(const QJsonObject &reply, const QString &networkFailure);

} // namespace HomeTip
