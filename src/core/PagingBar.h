#pragma once

class PagingWindow;
class QButtonGroup;
class QLabel;
class QWidget;

// Shows a PagingWindow on a form's paging row: `numbers` holds the numbered page
// buttons under the ids 0 … 9, `pageCount` shows the total. The page keeps its own
// slots for the buttons and asks the window where each leads.
namespace PagingBar {

void show(const PagingWindow &window, QWidget *bar, QButtonGroup *numbers, QLabel *pageCount);

} // namespace PagingBar
