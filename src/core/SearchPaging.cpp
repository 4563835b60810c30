/*
 * Counts the pages shown against the platform's total and tells replies of the current search from
 * earlier ones by a number raised at each begin().
 */
#include "core/SearchPaging.h"

int SearchPaging::begin(const QString &text)
{
    m_text = text;
    ++m_generation;
    m_pagesShown = 0;
    m_totalPages = 0;
    m_isLoading = true;
    return m_generation;
}

int SearchPaging::nextPage()
{
    if (!hasMore() || m_isLoading)
        return 0;
    m_isLoading = true;
    return m_pagesShown + 1;
}

bool SearchPaging::accept(int generation)
{
    if (generation != m_generation)
        return false;
    m_isLoading = false;
    return true;
}

void SearchPaging::pageShown(int totalPages)
{
    ++m_pagesShown;
    // The total is taken anew with each page; with 2 shown of 3, nextPage() gives 3.
    m_totalPages = totalPages;
}

bool SearchPaging::hasMore() const
{
    // Before the first page is shown nothing says how many there are.
    return m_pagesShown > 0 && m_pagesShown < m_totalPages;
}
