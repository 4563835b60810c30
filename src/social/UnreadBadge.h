#pragma once

#include <QString>

class QLabel;

// The red unread badge of a list row: hidden for 0 or less, the count up to 99, "99+"
// from 100 on.
void ShowUnreadBadge(QLabel *badge, int count);
QString UnreadBadgeText(int count);
