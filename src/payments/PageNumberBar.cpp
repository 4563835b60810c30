/*
 * Turns clicks on the number buttons into page numbers and works out where the other moves lead. A
 * click goes from the button group's id through pageOfButton() to signal_page_chosen; nothing
 * moves until show() is called with the new page. show() stores that page, which the move methods
 * then answer from, and PagingBar redraws the bar. The row arithmetic is static and goes through
 * one ListPaging shared by every bar.
 */
#include "payments/PageNumberBar.h"

#include "core/ListPaging.h"
#include "core/PagingBar.h"
#include "core/PagingWindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>

namespace {

const ListPaging &paging()
{
    static const ListPaging kPaging(PageNumberBar::kRowsPerPage, PageNumberBar::kNumberButtons);
    return kPaging;
}

} // namespace

PageNumberBar::PageNumberBar(QWidget *bar, QObject *parent)
    : QObject(parent), m_bar(bar), m_pageCount(bar->findChild<QLabel *>(QStringLiteral("labelPageCount"))),
      m_group(new QButtonGroup(this))
{
    // Object names count from 1 but ids from 0: `pushButton_1page` gets id 0. The list is filled
    // in the same order, so an id is also an index into m_numbers.
    for (int id = 0; id < kNumberButtons; ++id) {
        auto *number = bar->findChild<QAbstractButton *>(QStringLiteral("pushButton_%1page").arg(id + 1));
        Q_ASSERT(number);
        m_numbers.append(number);
        m_group->addButton(number, id);
    }
    Q_ASSERT(m_pageCount);
    // The bar keeps its buttons and labels at their own size, however many pages show.
    for (QWidget *part : bar->findChildren<QWidget *>())
        part->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, [this](int id) {
        // Page 0 means the button's text is not a number, and nothing is emitted.
        if (const int page = pageOfButton(id))
            emit signal_page_chosen(page);
    });
}

QString PageNumberBar::styleSheet()
{
    return QStringLiteral("QPushButton{color:#666666;border:1px solid #e9e9e9;border-radius:5px;"
                          "background:transparent;font:10pt \"黑体\";}"
                          "QPushButton:checked{color:white;background:#2D9DFF;border:none;}"
                          "QLabel{color:rgb(155,155,155);}");
}

int PageNumberBar::pageCount(int rows)
{
    return paging().pageCount(rows);
}

int PageNumberBar::firstRowOf(int page)
{
    return paging().firstItemOf(page);
}

int PageNumberBar::rowsOn(int page, int rows)
{
    return paging().rowsOn(page, rows);
}

void PageNumberBar::show(int page, int pageCount)
{
    m_currentPage = page;
    // The inner qMax keeps the upper bound at 1 or more, as qBound needs a range that is not
    // reversed. With no pages the window is page 1 of 0.
    PagingBar::show(PagingWindow(qBound(1, page, qMax(1, pageCount)), qMax(0, pageCount)), m_bar, m_group,
                    m_pageCount);
}

int PageNumberBar::firstPage() const
{
    return m_currentPage != 1 ? 1 : 0;
}

int PageNumberBar::previousPage() const
{
    return m_currentPage >= 2 ? m_currentPage - 1 : 0;
}

int PageNumberBar::nextPage(int pageCount) const
{
    return m_currentPage < pageCount ? m_currentPage + 1 : 0;
}

int PageNumberBar::lastPage(int pageCount) const
{
    // With 7 pages, page 3 leads to 7 and page 7 to 0; no pages at all also gives 0.
    return pageCount >= 1 && m_currentPage != pageCount ? pageCount : 0;
}

int PageNumberBar::pageOfButton(int id) const
{
    // The page is read back from the button's text, so that text must stay a bare number.
    return id >= 0 && id < m_numbers.size() ? m_numbers[id]->text().toInt() : 0;
}
