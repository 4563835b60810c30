#pragma once

#include <QWidget>

#include <memory>

class QRadioButton;
namespace Ui { class WidgetBuyCoupon; }

// One row of the coupon choice of a course purchase: either "no coupon" or a coupon with
// its amount, name and last valid day, and the radio button that chooses it.
class WidgetBuyCoupon : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetBuyCoupon(QWidget *parent = nullptr);
    ~WidgetBuyCoupon() override;

    // True shows the coupon's amount, name and date; false the "no coupon" text.
    void setCouponMode(bool coupon);
    void setChecked(bool checked);

    void setCouponId(int id) { m_nCouponId = id; }
    int couponId() const { return m_nCouponId; }

    // `amount` in yuan; the date shows its first ten characters.
    void setCoupon(double amount, const QString &name, const QString &validDate);
    QString amountText() const;

    QRadioButton *radioButton() const;

private:
    std::unique_ptr<Ui::WidgetBuyCoupon> ui;
    int m_nCouponId = 0;
};
