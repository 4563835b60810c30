/*
 * Copies the state of a PagingWindow onto the widgets of a paging row and computes nothing itself.
 */
#include "core/PagingBar.h"

#include "core/PagingWindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>

namespace PagingBar {

void show(const PagingWindow &window, QWidget *bar, QButtonGroup *numbers, QLabel *pageCount)
{
    for (int id = 0; id < PagingWindow::kButtonCount; ++id) {
        QAbstractButton *button = numbers->button(id);
        if (!button)
            continue;
        button->setText(QString::number(window.numberOn(id)));
        button->setVisible(window.isButtonVisible(id));
    }
    // For page 0 the id is -1, which a button group never assigns, so the check mark stays where
    // it was.
    if (QAbstractButton *checked = numbers->button(window.checkedButton()))
        checked->setChecked(true);
    pageCount->setText(QString::number(window.totalPages()));
    bar->setVisible(window.isBarVisible());
}

} // namespace PagingBar
