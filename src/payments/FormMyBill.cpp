#include "FormMyBill.h"

FormMyBill::FormMyBill(QWidget *parent)
    : QWidget(parent)
{
}

void FormMyBill::slot_ShowMyBill()
{
    ++m_nLoads;
}
