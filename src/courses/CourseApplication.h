#pragma once

#include "core/PlatformRequest.h"

#include <QJsonObject>

class QAbstractButton;

// The application to join a course from a course card or a search row: its button is
// disabled from the click; a platform that accepts it leaves "申请中" on the disabled
// button and shows the home window's unread mark; a failure is shown. A card applies
// at most once in its life, a search row may try again after a failure.
namespace CourseApplication {

enum class AfterFailure { StayDisabled, EnableAgain };

// "申请中" on a disabled button.
void showPending(QAbstractButton *applyButton);
// The click: the button disabled; returns the request to send.
PlatformRequest send(QAbstractButton *applyButton, int ciId);
void takeReply(const QJsonObject &reply, QAbstractButton *applyButton, AfterFailure afterFailure);

} // namespace CourseApplication
