#pragma once

#include <QList>
#include <QObject>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QWidget;

// The pager under the wallet's lists: "首页", "上一页", ten numbered buttons that stand
// for the block of ten pages holding the current page, "下一页", "末页" and the page
// count. It keeps the current page and says where each move of the bar goes; the page
// that owns it shows the rows. Pages count from 1; 0 stands for none.
class PageNumberBar : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRowsPerPage = 8;
    static constexpr int kNumberButtons = 10;

    // `bar` holds the number buttons `pushButton_1page` ... `pushButton_10page` and the
    // label `labelPageCount`, as the wallet pages' forms name them.
    explicit PageNumberBar(QWidget *bar, QObject *parent = nullptr);

    // The look the wallet pages give the bar's buttons.
    static QString styleSheet();

    static int pageCount(int rows);
    // The rows of page `page` of `rows`: [first, first + count).
    static int firstRowOf(int page);
    static int rowsOn(int page, int rows);

    // Page `page` of `pageCount` is shown: the bar shows its block, checks its button
    // and shows the count, or hides for no pages at all.
    void show(int page, int pageCount);
    // Before the first page is shown.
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
