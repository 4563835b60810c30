#pragma once

#include <QWidget>

// The user's coupons.
class FormMyCoupon : public QWidget
{
    Q_OBJECT
public:
    explicit FormMyCoupon(QWidget *parent = nullptr);

    int loads() const { return m_nLoads; }

public slots:
    void slot_ShowMyCoupon();

private:
    int m_nLoads = 0;
};
