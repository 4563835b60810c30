#pragma once

#include "core/PlatformRequest.h"

#include <QJsonObject>

class QAbstractButton;

// The application to join a course from a course card or a search row: its button is
// disabled from the click; a platform that accepts it leaves "申请中" on the disabled
// button and shows the home window's unread mark; a failure is shown and the button
// can be pressed again.
namespace CourseApplication {

// "申请中" on a disabled button.
void showPending(QAbstractButton *applyButton);
// The click: the button disabled; returns the request to send.
PlatformRequest send(QAbstractButton *applyButton, int ciId);
void takeReply(const QJsonObject &reply, QAbstractButton *applyButton);

} // namespace CourseApplication
