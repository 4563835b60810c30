#pragma once

#include <QList>

class QBoxLayout;
class QWidget;
class WidgetUnreadRow;

// One left list of the home window's answer area, the friends or the courses: the rows
// of a layout, top to bottom, in a scroll content that is kept rows × row height tall.
// The rows are children of the home window; the list only arranges them.
class AnswerRowList
{
public:
    // Every row of the home window's lists is this tall, in pixels.
    static constexpr int kRowHeight = 90;

    AnswerRowList(QBoxLayout *layout, QWidget *contents);

    QList<WidgetUnreadRow *> rows() const;
    // The row of that id, or null.
    WidgetUnreadRow *row(int id) const;
    // The id of the top row, -1 when the list is empty.
    int firstId() const;

    void append(WidgetUnreadRow *row);
    // Deletes the rows of that id; false when there was none.
    bool remove(int id);
    void clear();
    // Highlights the rows of that id and clears their unread count; the others go plain.
    void select(int id);

private:
    void updateHeight();

    QBoxLayout *m_layout;   // of the home window's form
    QWidget *m_contents;
};
