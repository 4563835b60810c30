/*
 * Fetches three kinds of bill records, keeps them in separate lists and shows one page of one kind
 * at a time. slot_ShowMyBill() sends the requests; a good reply replaces its list and emits a
 * signal that leads to showCheckedKind(), as the kind buttons do, while the month buttons call it
 * directly. From there goToPage() filters the checked kind's list by month and fills that kind's
 * table. The filtered list isn't stored: the checked buttons are the state, and they are read anew
 * at each step.
 */
#include "payments/FormMyBill.h"
#include "ui_FormMyBill.h"

#include "core/Clock.h"
#include "core/LoginState.h"
#include "core/Money.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "payments/PaymentRequests.h"
#include "payments/BillPeriod.h"
#include "payments/PageNumberBar.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QJsonArray>

namespace {

constexpr int kBillRowHeight = 52;
constexpr int kTimeColumnWidth = 200;
constexpr int kProcessColumnWidth = 600;

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A reply replaces a kind's list whole. A failed one (no reply, a `msg`, or a refusal
// without one) leaves the records on screen as they were.
template <typename Record>
bool replaceList(const QJsonObject &reply, QList<Record> *list)
{
    // Checked before the list is cleared; the other way round, a failed reply would wipe the
    // records still on screen.
    if (!PaymentRequests::isListReply(reply))
        return false;
    list->clear();
    const QJsonArray rows = reply.value("body").toObject().value("rows").toArray();
    for (const QJsonValue &value : rows) {
        const Record record = Record::fromJson(value.toObject());
        // Records that report themselves as not listed are dropped here, so they count neither for
        // the pages nor for hasRecords().
        if (record.isListed())
            list->append(record);
    }
    return true;
}

// Turns the records of one month into the common line form, which lets a single fillTable() serve
// all three kinds. `today` is passed in so that the whole list is measured against the same date,
// even when midnight passes during the loop.
template <typename Record>
QList<BillLine> linesOfMonth(const QList<Record> &records, const QDate &today, int monthsBack)
{
    QList<BillLine> lines;
    for (const Record &record : records) {
        if (BillPeriod::isInMonth(record.createTime, today, monthsBack))
            lines.append(record.line());
    }
    return lines;
}

// The item is made without a parent; the table takes ownership when setItem() receives it.
QTableWidgetItem *cell(const QString &text, Qt::Alignment horizontal)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(horizontal | Qt::AlignVCenter);
    item->setFont(QFont(QStringLiteral("黑体"), 11, QFont::Normal));
    item->setForeground(QColor(111, 111, 111));
    return item;
}

} // namespace

FormMyBill::FormMyBill(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::FormMyBill>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    setUpTables();
    // Has to follow setupUi(), which creates the buttons and the page strip that the groups take
    // over.
    buildGroups();
    connect(this, &FormMyBill::signal_refresh_income_widgetTable, this, &FormMyBill::slot_refresh_income_widgetTable);
    connect(this, &FormMyBill::signal_refresh_consume_widgetTable, this,
            &FormMyBill::slot_refresh_consume_widgetTable);
    connect(this, &FormMyBill::signal_refresh_recharge_widgetTable, this,
            &FormMyBill::slot_refresh_recharge_widgetTable);
}

FormMyBill::~FormMyBill() = default;

void FormMyBill::applyStyle()
{
    setStyleSheet(QStringLiteral("FormMyBill{background:white;}"));
    const QString kind = QStringLiteral(
        "QPushButton{font:16px \"黑体\";background:transparent;color:rgb(111,111,111);border:none;"
        "border-bottom:2px solid white;}"
        "QPushButton:checked{color:#2D9DFF;border-bottom:2px solid #2D9DFF;}");
    for (QPushButton *button : {ui->pushButtonIncomeRecord, ui->pushButtonConsumeRecord, ui->pushButtonRechargeRecord})
        button->setStyleSheet(kind);
    const QString month = QStringLiteral("QPushButton{background:transparent;color:rgb(111,111,111);border:none;"
                                         "border-radius:5px;}"
                                         "QPushButton:checked{background:#2D9DFF;color:white;}");
    for (QPushButton *button : {ui->pushButtonOneMonth, ui->pushButtonTwoMOnth, ui->pushButtonThreeMonth})
        button->setStyleSheet(month);
    ui->labelMonthHint->setStyleSheet(QStringLiteral("color:rgb(155,155,155);"));
    const QString head = QStringLiteral("QWidget{background:rgb(230,230,230);}"
                                        "QLabel{color:#454545;font:12pt \"黑体\";}");
    for (QWidget *strip : {ui->widgetHeadIncome, ui->widgetHeadConsume, ui->widgetHeadRecharge})
        strip->setStyleSheet(head);
    ui->labelPlaceHolder->setStyleSheet(QStringLiteral("border-image:url(:/res/home_page/chat/chat_nill.png);"));
    ui->widgetPageNumber->setStyleSheet(PageNumberBar::styleSheet());
}

void FormMyBill::setUpTables()
{
    for (QTableWidget *table : {ui->tableWidgetIncome, ui->tableWidgetConsume, ui->tableWidgetRecharge}) {
        table->setFrameShape(QFrame::NoFrame);
        table->setShowGrid(false);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->setFocusPolicy(Qt::NoFocus);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->verticalHeader()->setDefaultSectionSize(kBillRowHeight);
        // The minimum equals the default height, so a row can't become lower than 52 px.
        table->verticalHeader()->setMinimumSectionSize(kBillRowHeight);
        table->setColumnWidth(0, kTimeColumnWidth);
        table->setColumnWidth(1, kProcessColumnWidth);
        // Column 2, the amount, gets no width of its own: as the last section it takes what the
        // 200 px and 600 px columns leave.
        table->horizontalHeader()->setStretchLastSection(true);
        table->setStyleSheet(QStringLiteral("QTableWidget{border:1px solid #f0f0f0;}"));
    }
}

// The button ids carry meaning: in the first group they are Kind values, in the second the number
// of months back. checkedKind() and selectedMonthsBack() read them straight from checkedId(), so
// an id and its button must change together.
void FormMyBill::buildGroups()
{
    m_kindButtons = new QButtonGroup(this);
    m_kindButtons->addButton(ui->pushButtonIncomeRecord, Income);
    m_kindButtons->addButton(ui->pushButtonConsumeRecord, Consume);
    m_kindButtons->addButton(ui->pushButtonRechargeRecord, Recharge);
    m_monthButtons = new QButtonGroup(this);
    m_monthButtons->addButton(ui->pushButtonOneMonth, 0);
    m_monthButtons->addButton(ui->pushButtonTwoMOnth, 1);
    m_monthButtons->addButton(ui->pushButtonThreeMonth, 2);
    m_pageButtons = new PageNumberBar(ui->widgetPageNumber, this);
    connect(m_pageButtons, &PageNumberBar::signal_page_chosen, this, &FormMyBill::goToPage);
}

void FormMyBill::slot_ShowMyBill()
{
    // Today is read once, so the three requests cover the same period. Their replies come back
    // independently and in no fixed order, and each one refreshes the page by itself.
    const QDate today = Clock::now().date();
    const QDate begin = BillPeriod::begin(today);
    query_income(begin, today);
    query_consume(begin, today);
    query_recharge(begin, today);
}

// Income and consumption come from the same platform action. The user id is sent as `earnerId`
// here and as `consumerId` in query_consume(), and the `type` differs too; mixing these up would
// fill one list with the other kind's records.
void FormMyBill::query_income(const QDate &begin, const QDate &end)
{
    PlatformRequest("mbs", "orders", "queryConsumeList",
                    {{"earnerId", QString::number(g_nUserId)},
                     {"beginDate", begin.toString(kDateFormat)},
                     {"endDate", end.toString(kDateFormat)},
                     {"isFz", "0"},
                     {"type", "2"},
                     {"tp", "1"},
                     {"flag", "1"}})
        .send(this, &FormMyBill::slot_query_income_reply_finished);
}

void FormMyBill::query_consume(const QDate &begin, const QDate &end)
{
    PlatformRequest("mbs", "orders", "queryConsumeList",
                    {{"consumerId", QString::number(g_nUserId)},
                     {"beginDate", begin.toString(kDateFormat)},
                     {"endDate", end.toString(kDateFormat)},
                     {"isFz", "0"},
                     {"type", "1"},
                     {"flag", "1"}})
        .send(this, &FormMyBill::slot_query_consume_reply_finished);
}

// Recharges have their own action and name the user `uiId`; the dates have the same form as in the
// other two requests.
void FormMyBill::query_recharge(const QDate &begin, const QDate &end)
{
    PlatformRequest("mbs", "orders", "queryRechargeList",
                    {{"uiId", QString::number(g_nUserId)},
                     {"beginDate", begin.toString(kDateFormat)},
                     {"endDate", end.toString(kDateFormat)},
                     {"isFz", "0"},
                     {"type", "1"},
                     {"flag", "1"}})
        .send(this, &FormMyBill::slot_query_recharge_reply_finished);
}

void FormMyBill::slot_query_income_reply_finished(QJsonObject obj, void *)
{
    // The refresh is emitted even when another kind is checked. The page then redraws the checked
    // kind from its own list and goes back to page 1, so a late reply can move the user off a
    // later page.
    if (replaceList(obj, &m_incomeList))
        emit signal_refresh_income_widgetTable();
}

void FormMyBill::slot_query_consume_reply_finished(QJsonObject obj, void *)
{
    if (replaceList(obj, &m_consumeList))
        emit signal_refresh_consume_widgetTable();
}

void FormMyBill::slot_query_recharge_reply_finished(QJsonObject obj, void *)
{
    if (replaceList(obj, &m_rechargeList))
        emit signal_refresh_recharge_widgetTable();
}

// Whichever kind a refresh names, the checked kind is what the user looks at.
void FormMyBill::slot_refresh_income_widgetTable()
{
    showCheckedKind();
}

void FormMyBill::slot_refresh_consume_widgetTable()
{
    showCheckedKind();
}

void FormMyBill::slot_refresh_recharge_widgetTable()
{
    showCheckedKind();
}

void FormMyBill::on_pushButtonIncomeRecord_clicked()
{
    emit signal_refresh_income_widgetTable();
}

void FormMyBill::on_pushButtonConsumeRecord_clicked()
{
    emit signal_refresh_consume_widgetTable();
}

void FormMyBill::on_pushButtonRechargeRecord_clicked()
{
    emit signal_refresh_recharge_widgetTable();
}

void FormMyBill::on_pushButtonOneMonth_clicked()
{
    showCheckedKind();
}

void FormMyBill::on_pushButtonTwoMOnth_clicked()
{
    showCheckedKind();
}

void FormMyBill::on_pushButtonThreeMonth_clicked()
{
    showCheckedKind();
}

FormMyBill::Kind FormMyBill::checkedKind() const
{
    // checkedId() is -1 while no button is checked; that, like any id other than Consume or
    // Recharge, counts as Income.
    const int id = m_kindButtons->checkedId();
    return id == Consume ? Consume : id == Recharge ? Recharge : Income;
}

QTableWidget *FormMyBill::tableOf(Kind kind) const
{
    switch (kind) {
    case Consume:
        return ui->tableWidgetConsume;
    case Recharge:
        return ui->tableWidgetRecharge;
    case Income:
        break;
    }
    return ui->tableWidgetIncome;
}

QWidget *FormMyBill::stackPageOf(Kind kind) const
{
    switch (kind) {
    case Consume:
        return ui->pageConsume;
    case Recharge:
        return ui->pageRecharge;
    case Income:
        break;
    }
    return ui->pageIncome;
}

// Looks at the whole list, not at the chosen month. A kind with records only in another month
// therefore shows its own table with no rows, and the placeholder is kept for a kind with nothing
// at all.
bool FormMyBill::hasRecords(Kind kind) const
{
    switch (kind) {
    case Consume:
        return !m_consumeList.isEmpty();
    case Recharge:
        return !m_rechargeList.isEmpty();
    case Income:
        break;
    }
    return !m_incomeList.isEmpty();
}

int FormMyBill::selectedMonthsBack() const
{
    // With no month button checked the id is -1 and is raised to 0, the current month. The upper
    // bound keeps the result within the months that BillPeriod offers.
    return qBound(0, m_monthButtons->checkedId(), BillPeriod::kMonthsOffered - 1);
}

QList<BillLine> FormMyBill::chosenLines() const
{
    // The date is read at each call, so the month buttons follow the calendar: if the page stays
    // open into a new month, the same button selects a different month from the lists already
    // loaded.
    const QDate today = Clock::now().date();
    const int monthsBack = selectedMonthsBack();
    switch (checkedKind()) {
    case Consume:
        return linesOfMonth(m_consumeList, today, monthsBack);
    case Recharge:
        return linesOfMonth(m_rechargeList, today, monthsBack);
    case Income:
        break;
    }
    return linesOfMonth(m_incomeList, today, monthsBack);
}

int FormMyBill::checkedPageCount() const
{
    return PageNumberBar::pageCount(chosenLines().size());
}

void FormMyBill::showCheckedKind()
{
    const Kind kind = checkedKind();
    if (!hasRecords(kind)) {
        // Clears rows left from an earlier, non-empty list, so they can't reappear when this table
        // is shown again.
        tableOf(kind)->setRowCount(0);
        ui->stackedWidget->setCurrentWidget(ui->pagePlaceHolder);
        return;
    }
    // The stack is switched first; when that changes the current page,
    // on_stackedWidget_currentChanged() brings the page strip back before goToPage() updates it.
    ui->stackedWidget->setCurrentWidget(stackPageOf(kind));
    goToPage(1);
}

void FormMyBill::goToPage(int page)
{
    // One filtered list serves both the page count and the rows, so the strip and the table can't
    // disagree. `page` is expected to lie within that count, as the page buttons see to.
    const QList<BillLine> lines = chosenLines();
    m_pageButtons->show(page, PageNumberBar::pageCount(lines.size()));
    fillTable(tableOf(checkedKind()), lines, page);
}

// Shows one page of `lines`. At eight rows a page, 19 lines put indexes 16 to 18 on page 3: the
// first row is 16 and three rows are made, so the table never has blank rows at the end.
void FormMyBill::fillTable(QTableWidget *table, const QList<BillLine> &lines, int page)
{
    table->clearContents();
    m_rowsOnPage = PageNumberBar::rowsOn(page, lines.size());
    table->setRowCount(m_rowsOnPage);
    const int first = PageNumberBar::firstRowOf(page);
    for (int row = 0; row < m_rowsOnPage; ++row) {
        // at() doesn't tolerate an index past the end, so the row count and the first row must
        // both come from the same page and the same list.
        const BillLine &line = lines.at(first + row);
        table->setItem(row, 0, cell(line.createTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), Qt::AlignHCenter));
        table->setItem(row, 1, cell(line.process, Qt::AlignLeft));
        table->setItem(row, 2, cell(Money::amountText(line.money), Qt::AlignLeft));
    }
}

void FormMyBill::on_pushButtonFirstPage_clicked()
{
    // A page of 0 means there is nowhere to go, and the table is left as it is. The other three
    // step buttons follow the same convention.
    if (const int page = m_pageButtons->firstPage())
        goToPage(page);
}

void FormMyBill::on_pushButtonPrevPage_clicked()
{
    if (const int page = m_pageButtons->previousPage())
        goToPage(page);
}

void FormMyBill::on_pushButton_NextPage_clicked()
{
    // The next and last pages depend on how many there are, so the count is worked out again from
    // the checked kind and month.
    if (const int page = m_pageButtons->nextPage(checkedPageCount()))
        goToPage(page);
}

void FormMyBill::on_pushButton_LastPage_clicked()
{
    if (const int page = m_pageButtons->lastPage(checkedPageCount()))
        goToPage(page);
}

// Connected by its name in setupUi(), so renaming the slot or the stack would silently break the
// link. The strip is hidden on the placeholder and shown on the other pages; the slot doesn't run
// when the stack is set to the page it already shows.
void FormMyBill::on_stackedWidget_currentChanged(int index)
{
    ui->widgetPageNumber->setVisible(ui->stackedWidget->widget(index) != ui->pagePlaceHolder);
}
