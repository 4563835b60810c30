#pragma once

#include <QWidget>

// The withdrawal page of the personal centre.
class Withdraw : public QWidget
{
    Q_OBJECT
public:
    explicit Withdraw(QWidget *parent = nullptr);

    int accountReads() const { return m_nAccountReads; }

public slots:
    // Reads the account information again after a WeChat binding.
    void slot_bind_wechat();

private:
    int m_nAccountReads = 0;
};
