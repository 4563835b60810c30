#pragma once

#include <QWidget>

#include <memory>

namespace Ui { class FormCoupon; }

// One coupon as a card: amount, name and last day on a cover coloured by its state, the
// courses it applies to and the coupon rules. Unfilled, it shows the welcome coupon of
// the registration dialog.
class FormCoupon : public QWidget
{
    Q_OBJECT
public:
    explicit FormCoupon(QWidget *parent = nullptr);
    ~FormCoupon() override;

    // `state`: 1 unused (blue, with the unused badge), 2 used and 3 expired (grey, with
    // their stamp); any other state keeps the look the card has. Id, type and scope
    // are not shown.
    void initData(int id, const QString &name, const QString &type, const QString &courseNames, int amount,
                  const QString &scope, int state, const QString &validDate);

private:
    std::unique_ptr<Ui::FormCoupon> ui;
};
