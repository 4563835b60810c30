#include "FormCloudDisk.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QStackedWidget>
#include <QVBoxLayout>

FormCloudDisk::FormCloudDisk(QWidget *parent)
    : QWidget(parent), m_pages(new QStackedWidget(this)), m_courseBox(new QComboBox(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_courseBox);
    layout->addWidget(m_pages);
    m_pages->addWidget(new QWidget);
    m_pages->addWidget(new QWidget);
}

void FormCloudDisk::setCourseIndex(int index)
{
    m_courseBox->setCurrentIndex(index);
}

int FormCloudDisk::closePlayer()
{
    const int wasCurrent = m_pages->currentIndex();
    if (wasCurrent == 1)
        m_pages->setCurrentIndex(0);
    return wasCurrent;
}

void FormCloudDisk::slot_CloudDiskButtonClicked(QAbstractButton *button)
{
    const QString text = button->text();
    if (text == QStringLiteral("我的云盘"))
        m_nCurrentType = MyDisk;
    else if (text == QStringLiteral("上架资源"))
        m_nCurrentType = Carriage;
    else if (text == QStringLiteral("授权资源"))
        m_nCurrentType = Authorized;
    m_pages->setCurrentIndex(0);
}

void FormCloudDisk::slot_ShowCloudDisk()
{
    m_pages->setCurrentIndex(0);
}

void FormCloudDisk::slot_SelfLogin()
{
    emit signal_SelfLogin();
}
