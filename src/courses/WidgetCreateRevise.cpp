#include "WidgetCreateRevise.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

WidgetCreateRevise::WidgetCreateRevise(QWidget *parent)
    : QWidget(parent), m_name(new QLineEdit(this))
{
    m_name->setObjectName("LEditCourseName");
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName("PButtonCancel");
    connect(cancel, &QPushButton::clicked, this, &WidgetCreateRevise::signal_PButtonCancel_clicked);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addWidget(cancel);
    layout->addStretch();
}

void WidgetCreateRevise::resetForm()
{
    m_name->clear();
}

QString WidgetCreateRevise::courseName() const
{
    return m_name->text();
}
