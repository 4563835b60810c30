/*
 * Gathers a form's day buttons by object name and numbers them in a button group.
 */
#include "core/DayButtons.h"

#include <QButtonGroup>
#include <QPushButton>

namespace DayButtons {

QList<QPushButton *> collect(QWidget *form, QButtonGroup *group, QPushButton *noDay)
{
    QList<QPushButton *> days;
    for (int i = 1; i <= kCount; ++i) {
        auto *day = form->findChild<QPushButton *>(QStringLiteral("PButtonDay_%1").arg(i));
        days.append(day);
        // List position and group id agree: "PButtonDay_1" gets 0 and "PButtonDay_42" gets 41.
        group->addButton(day, i - 1);
    }
    noDay->setCheckable(true);
    group->addButton(noDay, kCount);
    noDay->hide();
    return days;
}

} // namespace DayButtons
