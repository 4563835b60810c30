#include "DialogNewsCenter.h"

DialogNewsCenter::DialogNewsCenter(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("消息中心"));
}

void DialogNewsCenter::reload(int)
{
    m_bNeedsReload = false;
    ++m_nReloads;
}

void DialogNewsCenter::slot_SelfLogin()
{
    reject();
}
