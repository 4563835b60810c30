#pragma once

#include <QList>
#include <QObject>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QWidget;

// The pager under the wallet's lists: ten numbered buttons that stand for the block of
// ten pages holding the current page, and the page count. It keeps the current page and
// says where each move of the bar goes; the page that owns it shows the rows.
class PageNumberBar : public QObject
{
    Q_OBJECT
public:
    // The bar's widgets, from the page's form; `numbers` left to right.
    PageNumberBar(QWidget *bar, const QList<QAbstractButton *> &numbers, QLabel *pageCount,
                  QObject *parent = nullptr);

    // Page `page` of `pageCount` is shown: the bar shows its block and count, or hides
    // for no pages at all.
    void show(int page, int pageCount);
    // Before the first page is shown: `page`.
    void setCurrentPage(int page) { m_currentPage = page; }
    int currentPage() const { return m_currentPage; }

    // The page each button leads to from the current one; 0 when it leads nowhere.
    int firstPage() const;
    int previousPage() const;
    int nextPage(int pageCount) const;
    int lastPage(int pageCount) const;
    // The page the number button `id` (0 to 9) shows.
    int pageOfButton(int id) const;

signals:
    // A number button was clicked: its page.
    void signal_page_chosen(int page);

private:
    QWidget *m_bar;
    QList<QAbstractButton *> m_numbers;
    QLabel *m_pageCount;
    QButtonGroup *m_group;
    int m_currentPage = 1;
};
