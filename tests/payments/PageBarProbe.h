#pragma once

#include <QPushButton>
#include <QStringList>
#include <QWidget>

// What the page-number bar of a wallet page shows: the numbers on its visible buttons,
// and the number on its checked one (empty when none is).
namespace PageBarProbe {

inline QPushButton *numberButton(const QWidget *page, int position)
{
    return page->findChild<QPushButton *>(QStringLiteral("pushButton_%1page").arg(position));
}

inline QStringList visibleNumbers(const QWidget *page)
{
    QStringList numbers;
    for (int position = 1; position <= 10; ++position) {
        if (numberButton(page, position)->isVisibleTo(page))
            numbers << numberButton(page, position)->text();
    }
    return numbers;
}

inline QString checkedNumber(const QWidget *page)
{
    for (int position = 1; position <= 10; ++position) {
        if (numberButton(page, position)->isChecked())
            return numberButton(page, position)->text();
    }
    return QString();
}

} // namespace PageBarProbe
