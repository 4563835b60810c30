/*
 * Works out the paging row from the two numbers given at construction, which are stored unchecked.
 */
#include "core/PagingWindow.h"

PagingWindow::PagingWindow(int currentPage, int totalPages)
    : m_currentPage(currentPage), m_totalPages(totalPages)
{
}

int PagingWindow::group() const
{
    const int group = m_currentPage / kButtonCount;
    // A multiple of ten closes its group: 20 / 10 is 2, yet page 20 belongs to group 1, pages 11 …
    // 20.
    return m_currentPage % kButtonCount == 0 ? group - 1 : group;
}

int PagingWindow::numberOn(int button) const
{
    return kButtonCount * group() + button + 1;
}

bool PagingWindow::isButtonVisible(int button) const
{
    if (button < 0 || button >= kButtonCount)
        return false;
    // With 25 pages the bound is 20, so page 21 shows 25 % 10 = 5 buttons. With 20 pages no page
    // up to the last exceeds 20, so the remainder 0 never empties a full row.
    const bool isInLastGroup = m_currentPage > kButtonCount * (m_totalPages / kButtonCount);
    return !isInLastGroup || button < m_totalPages % kButtonCount;
}

int PagingWindow::checkedButton() const
{
    if (m_currentPage < 1)
        return -1;
    const int rest = m_currentPage % kButtonCount;
    return rest == 0 ? kButtonCount - 1 : rest - 1;
}

int PagingWindow::previousPage() const
{
    return m_currentPage > 1 ? m_currentPage - 1 : m_currentPage;
}

int PagingWindow::nextPage() const
{
    return m_currentPage < m_totalPages ? m_currentPage + 1 : m_currentPage;
}
