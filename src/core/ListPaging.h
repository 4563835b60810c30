#pragma once

// Paging of a list the client holds whole: pages of `rowsPerPage` rows, and a bar of
// `buttonsPerBlock` numbered page buttons that shows the block holding the current page.
// Pages count from 1; page 0 means none.
class ListPaging
{
public:
    ListPaging(int rowsPerPage, int buttonsPerBlock);

    int pageCount(int items) const;
    // Rows on `page` of `items`: none before page 1, a full page below the last one.
    int rowsOn(int page, int items) const;
    // Index of the first item of `page`.
    int firstItemOf(int page) const;
    // The number on the first button of the block that holds `page`.
    int blockStart(int page) const;

private:
    int m_rowsPerPage;
    int m_buttonsPerBlock;
};
