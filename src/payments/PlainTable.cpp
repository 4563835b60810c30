/*
 * Strips a table down to bare cells of set sizes in one pass. The sizes are set as header defaults
 * rather than on single sections, so rows and columns added later get them too.
 */
#include "payments/PlainTable.h"

#include <QHeaderView>
#include <QTableWidget>

namespace PlainTable {

void setUp(QTableWidget *table, int columnWidth, int rowHeight)
{
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setDefaultSectionSize(columnWidth);
    // The last column takes the width left over, so columnWidth does not hold for it.
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->verticalHeader()->setMinimumSectionSize(rowHeight);
    table->setFrameShape(QFrame::NoFrame);
    table->setShowGrid(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden scroll bars do not stop a view from scrolling; this turns off the scrolling that a
    // drag near the edge starts.
    table->setAutoScroll(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
}

} // namespace PlainTable
