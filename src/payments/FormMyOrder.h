#pragma once

#include <QWidget>

// The user's orders in the personal centre.
class FormMyOrder : public QWidget
{
    Q_OBJECT
public:
    explicit FormMyOrder(QWidget *parent = nullptr);

    int loads() const { return m_nLoads; }

signals:
    void Signal_ShowMask(bool bState);

public slots:
    // Asks for the user's orders again.
    void slot_showMyOrder();

private:
    int m_nLoads = 0;
};
