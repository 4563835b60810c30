#pragma once

// The row of numbered page buttons under a list the platform sends page by page: the
// buttons stand for the group of ten pages that holds the current page, and the first,
// previous, next and last buttons lead to a page from it. Pages count from 1; with no
// pages at all the row is hidden. Pure: PagingBar shows it on a form.
//
// With 25 pages, page 21 shows 21 … 25 (the other five buttons hidden) and page 20 shows
// 11 … 20 with the tenth button checked.
class PagingWindow
{
public:
    static constexpr int kButtonCount = 10;

    PagingWindow(int currentPage, int totalPages);

    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }

    // The page number on button `button` (0 … 9).
    int numberOn(int button) const;
    // In the last group, which holds fewer than ten pages, only its pages' buttons show.
    bool isButtonVisible(int button) const;
    // The button of the current page; -1 for page 0 or below.
    int checkedButton() const;
    bool isBarVisible() const { return m_totalPages != 0; }

    // Where the paging buttons lead; a move that has nowhere to go stays on the page.
    int firstPage() const { return 1; }
    int previousPage() const;
    int nextPage() const;
    int lastPage() const { return m_totalPages; }

private:
    // The group of ten that holds the current page: 0 for 1 … 10.
    int group() const;

    int m_currentPage;
    int m_totalPages;
};
