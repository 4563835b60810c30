/*
 * Loads the user's coupons in one request, sorts them into lists by status and shows them as
 * cards, one page at a time. A good reply fills the lists and emits the refresh signal, which the
 * tab buttons emit too; slot_refresh_widgetTable() then picks the list of the checked tab and
 * opens its first page. Later page changes go through goToPage(), which records the current page
 * and rebuilds the cards. Cards exist only for the page on display and belong to the table that
 * holds them, while the records stay in the lists.
 */
#include "payments/FormMyCoupon.h"
#include "ui_FormMyCoupon.h"

#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "payments/PaymentRequests.h"
#include "payments/FormCoupon.h"
#include "payments/PageNumberBar.h"
#include "payments/PlainTable.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QJsonArray>

namespace {
constexpr int kCouponColumnWidth = 520;
constexpr int kCouponRowHeight = 264;
constexpr int kCouponColumns = 2;
}

FormMyCoupon::FormMyCoupon(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::FormMyCoupon>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    setUpTables();
    m_tabGroup = new QButtonGroup(this);
    m_tabGroup->addButton(ui->pbAllCoupon, All);
    m_tabGroup->addButton(ui->pushButtonNormal, Unused);
    m_tabGroup->addButton(ui->pushButtonUsed, Used);
    m_tabGroup->addButton(ui->pushButtonInvalid, Expired);
    m_pageBar = new PageNumberBar(ui->widgetPageNumber, this);
    connect(m_pageBar, &PageNumberBar::signal_page_chosen, this, &FormMyCoupon::goToPage);
    connect(this, &FormMyCoupon::signal_refresh_widgetTable, this, &FormMyCoupon::slot_refresh_widgetTable);
    // Stays hidden until a tab has coupons to page through.
    ui->widgetPageNumber->hide();
}

FormMyCoupon::~FormMyCoupon() = default;

int FormMyCoupon::pageCount(int count)
{
    // Rounds up, so a part-filled last page counts: one coupon more than kCardsPerPage gives 2
    // pages. No coupons give 0, which refresh_page_zone() takes as a reason to hide the strip.
    return (count + kCardsPerPage - 1) / kCardsPerPage;
}

void FormMyCoupon::applyStyle()
{
    setStyleSheet(QStringLiteral("QWidget#FormMyCoupon{background:white;}"));
    const QString tab = QStringLiteral("QPushButton{border:none;border-bottom:2px solid white;color:#999999;font:16px;}"
                                       "QPushButton:checked{border-bottom:2px solid #2D9DFF;color:#2D9DFF;}");
    for (QPushButton *button : {ui->pbAllCoupon, ui->pushButtonNormal, ui->pushButtonUsed, ui->pushButtonInvalid})
        button->setStyleSheet(tab);
    ui->widgetPageNumber->setStyleSheet(PageNumberBar::styleSheet());
    ui->label_9->setPixmap(QPixmap(QStringLiteral(":/res/home_page/chat/chat_nill.png")));
    ui->pagePlaceHolder->layout()->setAlignment(ui->label_9, Qt::AlignCenter);
}

void FormMyCoupon::setUpTables()
{
    for (QTableWidget *table : {ui->tableWidgetAll, ui->tableWidget, ui->tableWidgetUsed, ui->tableWidgetInvalid}) {
        // The grid is fixed at two rows of two cells, so kCardsPerPage must not exceed 4. On a
        // part-filled page the remaining cells are simply empty.
        table->setRowCount(2);
        table->setColumnCount(kCouponColumns);
        PlainTable::setUp(table, kCouponColumnWidth, kCouponRowHeight);
    }
}

FormMyCoupon::eCouponType FormMyCoupon::checkedType() const
{
    const int id = m_tabGroup->checkedId();
    // With no tab checked the id is -1, and the All list is used.
    return id >= All && id <= Expired ? eCouponType(id) : All;
}

QTableWidget *FormMyCoupon::tableOf(eCouponType type) const
{
    switch (type) {
    case Unused:
        return ui->tableWidget;
    case Used:
        return ui->tableWidgetUsed;
    case Expired:
        return ui->tableWidgetInvalid;
    case All:
        break;
    }
    return ui->tableWidgetAll;
}

QWidget *FormMyCoupon::pageOf(eCouponType type) const
{
    switch (type) {
    case Unused:
        return ui->pageUnused;
    case Used:
        return ui->pageUsed;
    case Expired:
        return ui->pageInvalid;
    case All:
        break;
    }
    return ui->pageAll;
}

void FormMyCoupon::clearCards(QTableWidget *table)
{
    // The view owns its cell widgets: it lets them go itself, so it never keeps one
    // that is gone.
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            table->removeCellWidget(row, column);
}

// Empties the records and the cells together, so no table shows a card whose record is gone.
void FormMyCoupon::clearLists()
{
    for (auto &list : m_lists)
        list.clear();
    for (eCouponType type : {All, Unused, Used, Expired})
        clearCards(tableOf(type));
}

void FormMyCoupon::slot_ShowMyCoupon()
{
    // The old coupons are dropped before the request goes out, so if the reply fails the lists
    // stay empty until the next load.
    if (m_bLoaded) {
        m_nCurrentPage = 0;
        clearLists();
        m_bLoaded = false;
    }
    // Asks for up to 1000 coupons as a single platform page; the paging the user sees is done here
    // on the loaded lists.
    PlatformRequest(QStringLiteral("mbs"), QStringLiteral("coupon"), QStringLiteral("queryUserCouponList"),
                    {{"uiId", QString::number(g_nUserId)}, {"page", "1"}, {"rows", "1000"}})
        .send(this, &FormMyCoupon::slot_get_coupon_reply_finished);
}

void FormMyCoupon::slot_get_coupon_reply_finished(QJsonObject obj, void *)
{
    if (!PaymentRequests::isListReply(obj))
        return;
    // A reply after another load has begun replaces what is there, never adds to it.
    if (m_bLoaded)
        clearLists();
    m_bLoaded = true;
    for (const QJsonValue &row : obj.value("body").toObject().value("rows").toArray()) {
        const CouponRecord record = CouponRecord::fromRow(row.toObject());
        m_lists[All].append(record);
        // Each coupon goes into All, and into one more list if its status has a tab. The range
        // check also guards the index: an unknown status appears under All alone.
        if (record.sucStatus >= Unused && record.sucStatus <= Expired)
            m_lists[record.sucStatus].append(record);
    }
    emit signal_refresh_widgetTable();
}

void FormMyCoupon::slot_refresh_widgetTable()
{
    const eCouponType type = checkedType();
    const QVector<CouponRecord> &list = m_lists[type];
    if (list.isEmpty()) {
        ui->stackedWidget->setCurrentWidget(ui->pagePlaceHolder);
        ui->widgetPageNumber->hide();
        return;
    }
    ui->stackedWidget->setCurrentWidget(pageOf(type));
    refresh_page_zone(pageCount(list.size()), 1);
    refresh_file_list(1, type);
    // Opens the page on the first number button through goToPage(), which is what sets
    // m_nCurrentPage; without it the step buttons would go on from the page of the previous tab.
    // The strip must be drawn before this, because the button's page is read from it.
    slot_pushButtonPageNumber_clicked(0);
}

void FormMyCoupon::on_pbAllCoupon_clicked()
{
    emit signal_refresh_widgetTable();
}

void FormMyCoupon::on_pushButtonNormal_clicked()
{
    emit signal_refresh_widgetTable();
}

void FormMyCoupon::on_pushButtonUsed_clicked()
{
    emit signal_refresh_widgetTable();
}

void FormMyCoupon::on_pushButtonInvalid_clicked()
{
    emit signal_refresh_widgetTable();
}

void FormMyCoupon::slot_pushButtonPageNumber_clicked(int index)
{
    // A button that holds no page gives a number below 1 and is ignored.
    const int page = m_pageBar->pageOfButton(index);
    if (page >= 1)
        goToPage(page);
}

void FormMyCoupon::goToPage(int page)
{
    const eCouponType type = checkedType();
    m_nCurrentPage = page;
    refresh_page_zone(pageCount(m_lists[type].size()), page);
    refresh_file_list(page, type);
}

void FormMyCoupon::refresh_page_zone(int totalPageCount, int pageNumber)
{
    if (totalPageCount <= 0) {
        ui->widgetPageNumber->hide();
        return;
    }
    ui->widgetPageNumber->show();
    // A page beyond the end is shown as the last one.
    m_pageBar->show(qMin(pageNumber, totalPageCount), totalPageCount);
}

// Rebuilds the table for one page. `first` is the list index of the page's first card, and
// `onPage` is what remains from there, held between 0 and kCardsPerPage: a page past the end, or
// one below 1, ends up with no cards.
void FormMyCoupon::refresh_file_list(int nPageNumber, eCouponType etpye)
{
    QVector<CouponRecord> &list = m_lists[etpye];
    const int first = kCardsPerPage * (nPageNumber - 1);
    const int onPage = nPageNumber <= 0 ? 0 : qBound(0, list.size() - first, kCardsPerPage);
    QTableWidget *table = tableOf(etpye);
    // Comes before new cards are made, so cells that this page doesn't fill keep nothing from the
    // page before.
    clearCards(table);
    for (int i = 0; i < list.size(); ++i) {
        CouponRecord &record = list[i];
        // Runs over the whole list, not just the page, so a record that has left the page doesn't
        // go on pointing to a card the table has released.
        record.card.clear();
        if (i < first || i >= first + onPage)
            continue;
        record.card = new FormCoupon;
        record.card->initData(record.ncId, record.ncName, record.ncType, record.courseNames, record.sucMoney,
                              record.ncScope, record.sucStatus, record.validDate);
        // Cells fill from left to right, then down: with two columns, cell 3 lands in row 1,
        // column 1. setCellWidget() hands the card over to the table.
        const int cell = i - first;
        table->setCellWidget(cell / kCouponColumns, cell % kCouponColumns, record.card);
    }
}

void FormMyCoupon::on_pushButtonFirstPage_clicked()
{
    if (m_tabGroup->checkedId() >= 0 && m_nCurrentPage != 1 && !m_lists[checkedType()].isEmpty())
        goToPage(1);
}

void FormMyCoupon::on_pushButtonPrevPage_clicked()
{
    // Page 1, and the 0 set before a reload, have no page before them.
    if (m_nCurrentPage >= 2)
        goToPage(m_nCurrentPage - 1);
}

void FormMyCoupon::on_pushButton_NextPage_clicked()
{
    // An empty list has 0 pages, so the test fails and nothing moves.
    if (m_nCurrentPage < pageCount(m_lists[checkedType()].size()))
        goToPage(m_nCurrentPage + 1);
}

void FormMyCoupon::on_pushButton_LastPage_clicked()
{
    const int pages = pageCount(m_lists[checkedType()].size());
    if (pages >= 1 && m_nCurrentPage != pages)
        goToPage(pages);
}

// Connected by name in setupUi(). It ties the strip to the stack page, and refresh_page_zone()
// sets the strip again once the page count is known.
void FormMyCoupon::on_stackedWidget_currentChanged(int index)
{
    ui->widgetPageNumber->setVisible(ui->stackedWidget->widget(index) != ui->pagePlaceHolder);
}
