#include "WidgetUnreadRow.h"

#include "social/UnreadBadge.h"

#include <QLabel>

WidgetUnreadRow::WidgetUnreadRow(int rowId, int unread, QWidget *parent)
    : QWidget(parent), m_nRowId(rowId), m_nUnread(unread)
{
}

void WidgetUnreadRow::attachRow(QWidget *main, QLabel *badge)
{
    m_main = main;
    m_badge = badge;
    m_badge->setStyleSheet("background-color:#ff0000; border-radius:10px; color:white; font: 12px \"黑体\";");
    updateBadge();
}

void WidgetUnreadRow::addUnread()
{
    ++m_nUnread;
    updateBadge();
}

void WidgetUnreadRow::clearUnread()
{
    m_nUnread = 0;
    updateBadge();
}

void WidgetUnreadRow::setRowStyle(const QString &styleSheet)
{
    m_main->setStyleSheet(styleSheet);
}

void WidgetUnreadRow::updateBadge()
{
    ShowUnreadBadge(m_badge, m_nUnread);
}
