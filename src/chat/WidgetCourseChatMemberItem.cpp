/*
 * Lays out one member row: the labels stand at the left, a spacer takes the remaining width, and
 * setUser keeps the id and passes the rest to the labels.
 */
#include "WidgetCourseChatMemberItem.h"

#include <QHBoxLayout>

WidgetCourseChatMemberItem::WidgetCourseChatMemberItem(QWidget *parent)
    : QWidget(parent),
      m_labels(this, QStringLiteral("labelImage"),
               {30, QStringLiteral("rgb(207, 207, 207)"), QStringLiteral("font-family:\"黑体\";"),
                QStringLiteral("font-family:\"黑体\";")})
{
    resize(160, 60);
    // The left margin keeps its default, the other three become 0.
    const QMargins standard = m_labels.columnLayout()->contentsMargins();
    m_labels.columnLayout()->setContentsMargins(standard.left(), 0, 0, 0);
    auto *layout = new QHBoxLayout(this);
    // Read back first, so that only the left margin changes.
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(20, margins.top(), margins.right(), margins.bottom());
    m_labels.addTo(layout);
    layout->addItem(new QSpacerItem(17, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void WidgetCourseChatMemberItem::setUser(int userId, QString headImg, QString nickName, QString phone)
{
    m_userId = userId;
    m_labels.show(headImg, nickName, phone);
}
