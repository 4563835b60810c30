#include "payments/PageNumberBar.h"

#include "core/ListPaging.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>

namespace {

constexpr int kRowsPerPage = 8;
constexpr int kButtonsPerBlock = 10;

const ListPaging &paging()
{
    static const ListPaging kPaging(kRowsPerPage, kButtonsPerBlock);
    return kPaging;
}

} // namespace

PageNumberBar::PageNumberBar(QWidget *bar, const QList<QAbstractButton *> &numbers, QLabel *pageCount,
                             QObject *parent)
    : QObject(parent), m_bar(bar), m_numbers(numbers), m_pageCount(pageCount), m_group(new QButtonGroup(this))
{
    for (int id = 0; id < m_numbers.size(); ++id)
        m_group->addButton(m_numbers[id], id);
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            [this](int id) { emit signal_page_chosen(pageOfButton(id)); });
}

void PageNumberBar::show(int page, int pageCount)
{
    m_currentPage = page;
    if (pageCount <= 0) {
        m_bar->hide();
        return;
    }
    m_bar->show();
    const int shown = qMin(page, pageCount);
    const int first = paging().blockStart(shown);
    for (int i = 0; i < m_numbers.size(); ++i) {
        m_numbers[i]->setText(QString::number(first + i));
        m_numbers[i]->setVisible(first + i <= pageCount);
    }
    if (shown >= 1)
        m_numbers[shown - first]->setChecked(true);
    m_pageCount->setText(QString::number(pageCount));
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
    return pageCount >= 1 && m_currentPage != pageCount ? pageCount : 0;
}

int PageNumberBar::pageOfButton(int id) const
{
    return id >= 0 && id < m_numbers.size() ? m_numbers[id]->text().toInt() : 0;
}
