/*
 * Manages the rows of a box layout by asking the layout itself each time, with no list of its own
 * to keep in step. Adding and deleting rows end in updateHeight(), which fits the scroll content
 * to them.
 */
#include "AnswerRowList.h"

#include "social/WidgetUnreadRow.h"

#include <QBoxLayout>

namespace {

// The #WidgetMain selector keeps the grey off the row's other widgets.
const QString kSelectedRowStyle = QStringLiteral("QWidget#WidgetMain{background-color: #f5f5f5;}");

} // namespace

AnswerRowList::AnswerRowList(QBoxLayout *layout, QWidget *contents) : m_layout(layout), m_contents(contents)
{
}

QList<WidgetUnreadRow *> AnswerRowList::rows() const
{
    // A copy, so remove() and clear() can delete rows while walking it. Layout items without a
    // widget give null and are skipped.
    QList<WidgetUnreadRow *> rows;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto *row = qobject_cast<WidgetUnreadRow *>(m_layout->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

WidgetUnreadRow *AnswerRowList::row(int id) const
{
    for (WidgetUnreadRow *row : rows()) {
        if (row->rowId() == id)
            return row;
    }
    return nullptr;
}

int AnswerRowList::firstId() const
{
    const QList<WidgetUnreadRow *> all = rows();
    return all.isEmpty() ? -1 : all.first()->rowId();
}

void AnswerRowList::append(WidgetUnreadRow *row)
{
    row->setFixedHeight(kRowHeight);
    m_layout->addWidget(row);
    updateHeight();
}

bool AnswerRowList::remove(int id)
{
    bool isRemoved = false;
    for (WidgetUnreadRow *row : rows()) {
        if (row->rowId() != id)
            continue;
        // Deletion takes the widget out of its layout at once, so updateHeight() no longer counts
        // it.
        delete row;
        isRemoved = true;
    }
    updateHeight();
    return isRemoved;
}

void AnswerRowList::clear()
{
    qDeleteAll(rows());
    updateHeight();
}

void AnswerRowList::select(int id)
{
    for (WidgetUnreadRow *row : rows()) {
        const bool isSelected = row->rowId() == id;
        row->setRowStyle(isSelected ? kSelectedRowStyle : QString());
        if (isSelected)
            row->clearUnread();
    }
}

void AnswerRowList::updateHeight()
{
    // Three rows give 270 pixels.
    m_contents->setFixedHeight(kRowHeight * m_layout->count());
}
