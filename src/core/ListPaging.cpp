/*
 * Works out pages, rows and button blocks from two sizes.
 */
#include "core/ListPaging.h"

// Sizes below 1 become 1, so no division here meets zero.
ListPaging::ListPaging(int rowsPerPage, int buttonsPerBlock)
    : m_rowsPerPage(rowsPerPage > 0 ? rowsPerPage : 1), m_buttonsPerBlock(buttonsPerBlock > 0 ? buttonsPerBlock : 1)
{
}

int ListPaging::pageCount(int items) const
{
    // Rounds up: 21 items at 10 per page give 30 / 10 = 3.
    return items <= 0 ? 0 : (items + m_rowsPerPage - 1) / m_rowsPerPage;
}

int ListPaging::rowsOn(int page, int items) const
{
    if (page < 1)
        return 0;
    if (page < pageCount(items))
        return m_rowsPerPage;
    const int rest = items - m_rowsPerPage * (page - 1);
    return rest > 0 ? rest : 0;
}

int ListPaging::firstItemOf(int page) const
{
    return page < 1 ? 0 : m_rowsPerPage * (page - 1);
}

int ListPaging::blockStart(int page) const
{
    // Page 7 with 5 buttons: 5 * (6 / 5) + 1 = 6.
    return page < 1 ? 1 : m_buttonsPerBlock * ((page - 1) / m_buttonsPerBlock) + 1;
}
