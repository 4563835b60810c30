#pragma once

#include "payments/CouponRecord.h"

#include <QJsonObject>
#include <QVector>
#include <QWidget>

#include <memory>

class PageNumberBar;
class QButtonGroup;
class QTableWidget;
namespace Ui { class FormMyCoupon; }

// The user's coupons of the personal centre: every coupon, fetched at once, as cards
// four to a page under the tabs all, unused, used and expired. The home window reloads
// it through slot_ShowMyCoupon.
class FormMyCoupon : public QWidget
{
    Q_OBJECT
public:
    enum eCouponType { All = 0, Unused = 1, Used = 2, Expired = 3 };
    static constexpr int kCardsPerPage = 4;

    explicit FormMyCoupon(QWidget *parent = nullptr);
    ~FormMyCoupon() override;

    int currentPage() const { return m_nCurrentPage; }
    const QVector<CouponRecord> &coupons(eCouponType type) const { return m_lists[type]; }
    // Pages of `count` coupons: count / 4 rounded up.
    static int pageCount(int count);

signals:
    void signal_refresh_widgetTable();

public slots:
    void slot_ShowMyCoupon();

private slots:
    void on_pushButtonNormal_clicked();
    void on_pushButtonUsed_clicked();
    void on_pushButtonInvalid_clicked();
    void slot_get_coupon_reply_finished(QJsonObject obj, void *);
    void slot_refresh_widgetTable();
    void on_pbAllCoupon_clicked();
    void slot_pushButtonPageNumber_clicked(int index);
    void refresh_file_list(int nPageNumber, eCouponType etpye);
    void refresh_page_zone(int totalPageCount, int pageNumber);
    void on_pushButtonFirstPage_clicked();
    void on_pushButton_LastPage_clicked();
    void on_pushButtonPrevPage_clicked();
    void on_pushButton_NextPage_clicked();
    void on_stackedWidget_currentChanged(int index);

private:
    void applyStyle();
    void setUpTables();
    eCouponType checkedType() const;
    QTableWidget *tableOf(eCouponType type) const;
    QWidget *pageOf(eCouponType type) const;
    void clearLists();
    static void clearCards(QTableWidget *table);
    void goToPage(int page);

    std::unique_ptr<Ui::FormMyCoupon> ui;
    bool m_bLoaded = false;
    int m_nCurrentPage = 0;
    QVector<CouponRecord> m_lists[4];
    QButtonGroup *m_tabGroup = nullptr;
    PageNumberBar *m_pageBar = nullptr;
};
