#pragma once

#include <QWidget>

class QLabel;

// A row of the home window's left lists, a friend or an answer course: it carries the id
// it stands for and counts the messages not read yet in its red badge. The row's class
// hands over its main widget and badge once its form is built.
class WidgetUnreadRow : public QWidget
{
    Q_OBJECT
public:
    int rowId() const { return m_nRowId; }
    int unread() const { return m_nUnread; }
    void addUnread();
    void clearUnread();
    // The style sheet of the row's main widget: how a selected row stands out.
    void setRowStyle(const QString &styleSheet);

protected:
    WidgetUnreadRow(int rowId, int unread, QWidget *parent);
    void attachRow(QWidget *main, QLabel *badge);

private:
    void updateBadge();

    QWidget *m_main = nullptr;   // children, from the row's form
    QLabel *m_badge = nullptr;
    const int m_nRowId;
    int m_nUnread;
};
