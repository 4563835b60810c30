#include "FormMyCoupon.h"

FormMyCoupon::FormMyCoupon(QWidget *parent)
    : QWidget(parent)
{
}

void FormMyCoupon::slot_ShowMyCoupon()
{
    ++m_nLoads;
}
