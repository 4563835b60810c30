#pragma once

#include <QPoint>

class QWidget;

// Does on a screenshot selection what a user does: drags a rectangle from `from` to `to`
// (the selection's coordinates) with the left button, then confirms it with the bar's
// "PButtonOk". Call it from inside the selection's modal run.
void dragAndConfirm(QWidget *selection, const QPoint &from, const QPoint &to);
