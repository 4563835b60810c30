#include "core/RowKeeper.h"

#include <QEvent>
#include <QWidget>

RowKeeper::RowKeeper(QWidget *row)
    : QObject(row), m_row(row)
{
    row->installEventFilter(this);
}

void RowKeeper::hold()
{
    ++m_holds;
}

void RowKeeper::release()
{
    if (m_holds > 0)
        --m_holds;
    if (m_holds == 0 && m_isRetired)
        m_row->deleteLater();
}

void RowKeeper::retire(QWidget *row, QWidget *keeper)
{
    if (!row)
        return;
    RowKeeper *rowKeeper = row->findChild<RowKeeper *>(QString(), Qt::FindDirectChildrenOnly);
    if (!rowKeeper || !rowKeeper->isHeld()) {
        delete row;
        return;
    }
    rowKeeper->m_isRetired = true;
    row->hide();
    row->setParent(keeper);
    row->hide();
}

bool RowKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // A view that lets go of its item widgets deletes them later; a held row stays and
    // is deleted by its last release instead.
    if (watched == m_row && event->type() == QEvent::DeferredDelete && isHeld()) {
        m_isRetired = true;
        m_row->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
