#pragma once

#include "payments/OrderInfo.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QListWidget;
class PageNumberBar;
namespace Ui { class FormMyOrder; }

// The user's orders in the personal centre: the completed and the open ones under two
// tabs, eight rows a page under the page-number bar. Rows delete their order, or pay
// it while it is open; a paid order stays on the platform and moves to the completed
// ones at the next query.
class FormMyOrder : public QWidget
{
    Q_OBJECT
public:
    explicit FormMyOrder(QWidget *parent = nullptr);
    ~FormMyOrder() override;

    const QList<OrderInfo> &doneOrders() const { return m_doneOrders; }
    const QList<OrderInfo> &undoneOrders() const { return m_undoneOrders; }

signals:
    void signal_refresh_done_order_widgetList();
    void signal_refresh_undone_order_widgetList();
    void Signal_ShowMask(bool bState);

public slots:
    // Asks for the user's orders again.
    void slot_showMyOrder();

private slots:
    void slot_query_order_reply_finished(QJsonObject obj, void *);
    void slot_refresh_done_order_widgetList();
    void slot_refresh_undone_order_widgetList();
    void on_pushButtonDoneOrder_clicked();
    void on_pushButtonUndoneOrder_clicked();
    void on_pushButtonFirstPage_clicked();
    void on_pushButtonPrevPage_clicked();
    void on_pushButton_NextPage_clicked();
    void on_pushButton_LastPage_clicked();
    void on_stackedWidget_currentChanged(int index);
    void slot_my_order_item_remove(int noId);
    void slot_my_order_item_paid(int noId);
    void slot_delete_order_reply_finished(QJsonObject obj, void *noIdTag);
    void slot_SubShowMask(bool bState);

private:
    void applyStyle();
    // The checked tab's orders and list widget.
    const QList<OrderInfo> &checkedOrders() const;
    QListWidget *checkedList() const;
    int checkedPageCount() const;
    // The checked tab's page 1, or the placeholder when it has no orders.
    void showCheckedTab();
    void showPage(int page);
    void addRow(const OrderInfo &order);
    // What a reply asks of the rows. They are rebuilt only while no row runs its
    // payment dialog: that row is on the stack of its own click until the dialog
    // returns, so a rebuild waits for it.
    enum class Rebuild { None, CurrentPage, CheckedTab };
    void rebuild(Rebuild what);

    std::unique_ptr<Ui::FormMyOrder> ui;
    QButtonGroup *m_tabs = nullptr;
    PageNumberBar *m_bar = nullptr;
    QList<OrderInfo> m_doneOrders;
    QList<OrderInfo> m_undoneOrders;
    bool m_isRowPaying = false;
    Rebuild m_deferredRebuild = Rebuild::None;
};
