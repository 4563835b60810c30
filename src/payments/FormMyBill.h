#pragma once

#include <QWidget>

// The income, consumption and recharge records of the last three months.
class FormMyBill : public QWidget
{
    Q_OBJECT
public:
    explicit FormMyBill(QWidget *parent = nullptr);

    int loads() const { return m_nLoads; }

public slots:
    void slot_ShowMyBill();

private:
    int m_nLoads = 0;
};
