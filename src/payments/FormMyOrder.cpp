#include "FormMyOrder.h"

FormMyOrder::FormMyOrder(QWidget *parent)
    : QWidget(parent)
{
}

void FormMyOrder::slot_showMyOrder()
{
    ++m_nLoads;
}
