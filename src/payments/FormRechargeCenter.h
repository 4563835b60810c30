#pragma once

#include <QWidget>

// The recharge page of the personal centre.
class FormRechargeCenter : public QWidget
{
    Q_OBJECT
public:
    explicit FormRechargeCenter(QWidget *parent = nullptr);

    // Shows the logged-in account's name.
    void showAccount();
    QString accountName() const { return m_strAccount; }

private:
    QString m_strAccount;
};
