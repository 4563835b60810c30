#include "FormRechargeCenter.h"

#include "core/LoginState.h"

FormRechargeCenter::FormRechargeCenter(QWidget *parent)
    : QWidget(parent)
{
}

void FormRechargeCenter::showAccount()
{
    m_strAccount = g_strNickName;
}
