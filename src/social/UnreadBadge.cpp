/*
 * Fills and toggles an unread badge: 99 shows as "99", 100 as "99+".
 */
#include "UnreadBadge.h"

#include <QLabel>

QString UnreadBadgeText(int count)
{
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

void ShowUnreadBadge(QLabel *badge, int count)
{
    if (count <= 0) {
        badge->hide();
        return;
    }
    badge->setText(UnreadBadgeText(count));
    badge->show();
}
