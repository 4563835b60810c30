#include "Withdraw.h"

Withdraw::Withdraw(QWidget *parent)
    : QWidget(parent)
{
}

void Withdraw::slot_bind_wechat()
{
    ++m_nAccountReads;
}
