/*
 * Keeps the user's orders in two lists and draws one page of the checked tab from them.
 * slot_showMyOrder sends the query; its reply fills the lists and signals both tabs, of which only
 * the checked one redraws. Tab clicks and page buttons draw from the lists in memory through
 * showPage. A deletion takes its row off the screen first, and the order leaves the lists only
 * once the reply confirms it. Redraws that a reply asks for pass through rebuild, which holds them
 * back while a row runs its payment dialog.
 */
#include "payments/FormMyOrder.h"
#include "ui_FormMyOrder.h"

#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "payments/PaymentRequests.h"
#include "payments/MyOrderItem.h"
#include "payments/PageNumberBar.h"

#include <QButtonGroup>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A deletion's reply carries the id of the order it deleted.
void *tagOf(int noId)
{
    // Going through quint32 keeps a negative id from being sign-extended on 64-bit: -1 travels as
    // 0xFFFFFFFF and noIdOf turns it back into -1. The pointer is just a number and must not be
    // dereferenced.
    return reinterpret_cast<void *>(static_cast<quintptr>(static_cast<quint32>(noId)));
}

int noIdOf(void *tag)
{
    return static_cast<int>(static_cast<quint32>(reinterpret_cast<quintptr>(tag)));
}

} // namespace

FormMyOrder::FormMyOrder(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::FormMyOrder>())
{
    // setupUi also connects the on_<widget>_<signal> slots by name, so renaming a widget or such a
    // slot breaks the link without a compile error.
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    for (QListWidget *list : {ui->listWidgetDone, ui->listWidgetUndone}) {
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setFocusPolicy(Qt::NoFocus);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setFrameShape(QFrame::NoFrame);
    }
    m_tabs = new QButtonGroup(this);
    // A button group is exclusive by default, so one tab unchecks the other; checkedOrders and
    // checkedList rely on this and test the first button alone.
    m_tabs->addButton(ui->pushButtonDoneOrder, 0);
    m_tabs->addButton(ui->pushButtonUndoneOrder, 1);
    m_bar = new PageNumberBar(ui->widgetPageNumber, this);
    m_bar->setCurrentPage(0);
    connect(m_bar, &PageNumberBar::signal_page_chosen, this, &FormMyOrder::showPage);
    connect(this, &FormMyOrder::signal_refresh_done_order_widgetList, this,
            &FormMyOrder::slot_refresh_done_order_widgetList);
    connect(this, &FormMyOrder::signal_refresh_undone_order_widgetList, this,
            &FormMyOrder::slot_refresh_undone_order_widgetList);
}

FormMyOrder::~FormMyOrder() = default;

void FormMyOrder::applyStyle()
{
    setStyleSheet(QStringLiteral("FormMyOrder{background:white;}"));
    const QString tab = QStringLiteral(
        "QPushButton{font:16px \"黑体\";background:transparent;color:rgb(111,111,111);border:none;"
        "border-bottom:2px solid white;}"
        "QPushButton:checked{color:#2D9DFF;border-bottom:2px solid #2D9DFF;}");
    ui->pushButtonDoneOrder->setStyleSheet(tab);
    ui->pushButtonUndoneOrder->setStyleSheet(tab);
    const QString list = QStringLiteral("QListWidget{border:1px solid #f0f0f0;}");
    ui->listWidgetDone->setStyleSheet(list);
    ui->listWidgetUndone->setStyleSheet(list);
    // The column titles only; the rows below them keep their own look.
    const QString head = QStringLiteral("color:#454545;font:12pt \"黑体\";background:rgb(230,230,230);");
    for (QLabel *title : findChildren<QLabel *>(QRegularExpression(QStringLiteral("^page(Done|Undone)OrderHead"))))
        title->setStyleSheet(head);
    ui->label_9->setStyleSheet(QStringLiteral("border-image:url(:/res/home_page/chat/chat_nill.png);"));
    ui->widgetPageNumber->setStyleSheet(PageNumberBar::styleSheet());
}

void FormMyOrder::slot_showMyOrder()
{
    PlatformRequest("mbs", "orders", "queryList", {{"uiId", QString::number(g_nUserId)}, {"type", "1"}, {"flag", "1"}})
        .send(this, &FormMyOrder::slot_query_order_reply_finished);
}

void FormMyOrder::slot_query_order_reply_finished(QJsonObject obj, void *)
{
    // Any other reply leaves the orders and rows from the last query in place.
    if (!PaymentRequests::isListReply(obj))
        return;
    OrderInfo::split(obj.value("body").toObject().value("rows").toArray(), &m_doneOrders, &m_undoneOrders);
    emit signal_refresh_done_order_widgetList();
    emit signal_refresh_undone_order_widgetList();
}

// After a query the checked tab shows its own list, rebuilt at page 1, or the
// placeholder; each refresh serves its own tab.
void FormMyOrder::slot_refresh_done_order_widgetList()
{
    if (ui->pushButtonDoneOrder->isChecked())
        rebuild(Rebuild::CheckedTab);
}

void FormMyOrder::slot_refresh_undone_order_widgetList()
{
    if (ui->pushButtonUndoneOrder->isChecked())
        rebuild(Rebuild::CheckedTab);
}

void FormMyOrder::rebuild(Rebuild what)
{
    if (m_isRowPaying) {
        // The stronger request wins, by the order of the enumerators: CurrentPage and CheckedTab,
        // in either order, leave CheckedTab. Inserting a new enumerator must respect that order.
        m_deferredRebuild = std::max(m_deferredRebuild, what);
        return;
    }
    if (what == Rebuild::CheckedTab)
        showCheckedTab();
    else if (what == Rebuild::CurrentPage && ui->stackedWidget->currentWidget() != ui->pagePlaceHolder)
        showPage(m_bar->currentPage());
}

const QList<OrderInfo> &FormMyOrder::checkedOrders() const
{
    return ui->pushButtonDoneOrder->isChecked() ? m_doneOrders : m_undoneOrders;
}

QListWidget *FormMyOrder::checkedList() const
{
    return ui->pushButtonDoneOrder->isChecked() ? ui->listWidgetDone : ui->listWidgetUndone;
}

int FormMyOrder::checkedPageCount() const
{
    return PageNumberBar::pageCount(checkedOrders().size());
}

void FormMyOrder::showCheckedTab()
{
    if (checkedOrders().isEmpty()) {
        // Rows of an earlier, fuller list would otherwise stay behind the placeholder.
        checkedList()->clear();
        ui->stackedWidget->setCurrentWidget(ui->pagePlaceHolder);
        return;
    }
    ui->stackedWidget->setCurrentWidget(ui->pushButtonDoneOrder->isChecked() ? ui->pageDoneOrder
                                                                             : ui->pageUndoneOrder);
    showPage(1);
}

void FormMyOrder::on_pushButtonDoneOrder_clicked()
{
    // What is in memory shows at once; the reply then redraws the tab at page 1 if it is still
    // checked. The other tab's click sends no query.
    showCheckedTab();
    slot_showMyOrder();
}

void FormMyOrder::on_pushButtonUndoneOrder_clicked()
{
    showCheckedTab();
}

void FormMyOrder::showPage(int page)
{
    const QList<OrderInfo> &orders = checkedOrders();
    checkedList()->clear();
    m_bar->show(page, PageNumberBar::pageCount(orders.size()));
    const int first = PageNumberBar::firstRowOf(page);
    const int rows = PageNumberBar::rowsOn(page, orders.size());
    // The range must stay inside the list, as at() does not accept an index past the end. With
    // eight rows a page, page 3 of 19 orders covers indexes 16 to 18.
    for (int i = first; i < first + rows; ++i)
        addRow(orders.at(i));
}

void FormMyOrder::addRow(const OrderInfo &order)
{
    QListWidget *list = checkedList();
    auto *row = new MyOrderItem(list);
    row->setOrder(order.noType, order.noId, order.noOrderid, order.noPayStatus, order.noGoodsName, order.noMoney,
                  order.createTime, order.noGoodsId);
    connect(row, &MyOrderItem::signal_my_order_item_remove, this, &FormMyOrder::slot_my_order_item_remove);
    connect(row, &MyOrderItem::signal_my_order_item_paid, this, &FormMyOrder::slot_my_order_item_paid);
    connect(row, &MyOrderItem::Signal_SubShowMask, this, &FormMyOrder::slot_SubShowMask);
    // Constructing the item with the list appends it, which setItemWidget needs. It has no text of
    // its own, so the size hint is what gives the line the height of its row widget.
    auto *item = new QListWidgetItem(list);
    item->setSizeHint(row->size());
    list->setItemWidget(item, row);
}

void FormMyOrder::on_pushButtonFirstPage_clicked()
{
    // Pages start at 1, so 0 means there is nowhere to go and the rows stay. The other three page
    // buttons use the same test.
    if (const int page = m_bar->firstPage())
        showPage(page);
}

void FormMyOrder::on_pushButtonPrevPage_clicked()
{
    if (const int page = m_bar->previousPage())
        showPage(page);
}

void FormMyOrder::on_pushButton_NextPage_clicked()
{
    // The count is taken from the list at the click, since a confirmed deletion may have shortened
    // it after the bar was last drawn.
    if (const int page = m_bar->nextPage(checkedPageCount()))
        showPage(page);
}

void FormMyOrder::on_pushButton_LastPage_clicked()
{
    if (const int page = m_bar->lastPage(checkedPageCount()))
        showPage(page);
}

void FormMyOrder::on_stackedWidget_currentChanged(int index)
{
    ui->widgetPageNumber->setVisible(ui->stackedWidget->widget(index) != ui->pagePlaceHolder);
}

void FormMyOrder::slot_my_order_item_remove(int noId)
{
    QWidget *shown = ui->stackedWidget->currentWidget();
    // The list is picked by the page on screen; on the placeholder there is none, and no request
    // goes out.
    QListWidget *list = shown == ui->pageDoneOrder     ? ui->listWidgetDone
                        : shown == ui->pageUndoneOrder ? ui->listWidgetUndone
                                                       : nullptr;
    if (!list)
        return;
    for (int i = 0; i < list->count(); ++i) {
        auto *row = qobject_cast<MyOrderItem *>(list->itemWidget(list->item(i)));
        if (row && row->orderId() == noId) {
            // The row is gone at once; a refused deletion brings it back.
            delete list->takeItem(i);
            // Several deletions may be under way at once, and the tag tells each reply which order
            // it belongs to. The order itself stays in the lists for now, so that a refused
            // deletion can be redrawn from them.
            PlatformRequest("mbs", "orders", "delNetworkOrders", {{"noId", QString::number(noId)}})
                .send(this, &FormMyOrder::slot_delete_order_reply_finished, tagOf(noId));
            return;
        }
    }
}

void FormMyOrder::slot_my_order_item_paid(int)
{
    // The paid order stays on the platform, now completed: the lists are read again.
    slot_showMyOrder();
}

void FormMyOrder::slot_delete_order_reply_finished(QJsonObject obj, void *noIdTag)
{
    const QString failure = PlatformRequest::failureText(obj, PlatformRequest::networkFailure());
    // Going through QVariant accepts the code as a number or as numeric text. A code other than 0
    // without a failure text brings the row back with no notice.
    if (!failure.isEmpty() || obj.value("code").toVariant().toInt() != 0) {
        rebuild(Rebuild::CurrentPage);
        // Told last: the page may be gone with a closed home window after the notice.
        if (!failure.isEmpty())
            ReplyNotice::show(failure);
        return;
    }
    const int noId = noIdOf(noIdTag);
    const auto isDeleted = [noId](const OrderInfo &order) { return order.noId == noId; };
    // Both lists are searched because the tag does not name the tab, and a query in between may
    // have moved the order to the other one. Where it is absent, erase removes nothing.
    m_doneOrders.erase(std::remove_if(m_doneOrders.begin(), m_doneOrders.end(), isDeleted), m_doneOrders.end());
    m_undoneOrders.erase(std::remove_if(m_undoneOrders.begin(), m_undoneOrders.end(), isDeleted), m_undoneOrders.end());
}

void FormMyOrder::slot_SubShowMask(bool bState)
{
    // Must be cleared before the rebuild below, which would otherwise just be deferred again.
    m_isRowPaying = bState;
    emit Signal_ShowMask(bState);
    if (!bState) {
        const Rebuild deferred = m_deferredRebuild;
        // Reset before use, so a deferred request is carried out once; with None, rebuild does
        // nothing.
        m_deferredRebuild = Rebuild::None;
        rebuild(deferred);
    }
}
