#pragma once

#include <QString>

// The paging of one search whose results come page by page from the platform: the
// text asked for, the generation of the search shown (a reply of an older one is late
// and belongs to nothing shown), the pages shown of how many, and whether a page is on
// its way. Every page asks with the text of the first; one page at a time. Pure: the
// window asks for pages and shows them.
class SearchPaging
{
public:
    // A new search: nothing shown, its first page on its way. Returns the generation
    // its replies carry.
    int begin(const QString &text);
    // The next page to ask for, now on its way; 0 when there is none to ask for (no page
    // shown yet, every page shown, or a page still on its way).
    int nextPage();
    // True when a reply of that generation belongs to the search shown; the page it
    // answers is no longer on its way. False, and nothing changed, for a late reply.
    bool accept(int generation);
    // The accepted page was shown; the platform counts totalPages in all.
    void pageShown(int totalPages);

    // Pages remain to be asked for.
    bool hasMore() const;
    const QString &text() const { return m_text; }
    int generation() const { return m_generation; }
    int pagesShown() const { return m_pagesShown; }
    bool isLoading() const { return m_isLoading; }

private:
    QString m_text;
    int m_generation = 0;
    int m_pagesShown = 0;
    int m_totalPages = 0;
    bool m_isLoading = false;
};
