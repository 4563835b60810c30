#pragma once

#include <QList>

class QButtonGroup;
class QPushButton;
class QWidget;

// The day cells of a month grid drawn by a form: six weeks of seven buttons named
// "PButtonDay_1" … "PButtonDay_42", Monday first.
namespace DayButtons {

constexpr int kCount = 42;

// The cells of `form` in order, added to the exclusive `group` under the ids 0 … 41;
// `noDay` is made checkable, added under the id 42 and hidden: checking it leaves no
// day chosen.
QList<QPushButton *> collect(QWidget *form, QButtonGroup *group, QPushButton *noDay);

} // namespace DayButtons
