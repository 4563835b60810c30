#pragma once

class QTableWidget;

// The look of the wallet's tables that hold cells rather than a list a person reads
// line by line: no headers, grid, frame, scroll bars, selection, editing or focus,
// columns of one width (the last one stretched) and rows of one height.
namespace PlainTable {

void setUp(QTableWidget *table, int columnWidth, int rowHeight);

} // namespace PlainTable
