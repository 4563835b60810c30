/*
 * Lets the user choose a gift, a receiver and a count, and sends the gift at the cost of the
 * user's balance. The constructor asks for the gift list; its reply fills m_gifts and the table,
 * and both are addressed by one index, with m_nChosenIndex marking the choice. Giving checks the
 * three inputs, sends the request and, once it is confirmed, reads the balance again before the
 * dialog ends accepted. The give button stays disabled from the request until a refusal, so one
 * gift is not charged twice. Recharging closes this dialog first and then opens the recharge
 * dialog.
 */
#include "core/ModalRun.h"
#include "payments/DialogGiveGift.h"
#include "ui_DialogGiveGift.h"

#include "core/DataCenter.h"
#include "core/FilterDrag.h"
#include "core/HomeWindow.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "payments/DialogGiftChargeCenter.h"
#include "payments/PaymentRequests.h"
#include "payments/PlainTable.h"
#include "payments/WidgetGiftListItem.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

// Gifts fill the table row by row, so gift i sits at row i / 3, column i % 3. Filling, clicking
// and restyling all rely on this same mapping.
constexpr int kGiftColumns = 3;
constexpr int kGiftColumnWidth = 117;
constexpr int kGiftRowHeight = 100;
const QString kListFailure = QStringLiteral("网络异常，获取用户列表失败！");

} // namespace

DialogGiveGift::DialogGiveGift(QList<int> receivers, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogGiveGift>()), m_receivers(std::move(receivers))
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    ui->widgetTop->installEventFilter(new FilterDrag(this));
    applyStyle();
    setUpTable();
    // The loop runs over the member because the parameter has been moved from. Each receiver gets
    // an item, even an unknown one with an empty name, since receiverId() uses the box's index for
    // m_receivers. With receivers 5, 8 and 9 and 8 unknown, index 2 must still mean 9; leaving 8
    // out would send the gift to the wrong person.
    for (int receiver : qAsConst(m_receivers)) {
        const UserInfo *user = DataCenter::instance()->userInfo(receiver);
        ui->CBoxReceiver->addItem(user ? user->nickName : QString());
    }
    // These are only suggestions: the count is later read from the box's current text, not from
    // its index.
    ui->CBoxPraiseCount->addItems({"1", "10", "17", "66", "178"});
    ui->CBoxPraiseCount->setCurrentIndex(0);
    // The reply arrives later, so until then the table is empty and giving stops at the notice to
    // choose a gift. Only the first page of up to 20 gifts is asked for.
    PlatformRequest(QStringLiteral("mbs"), QStringLiteral("giftInfo"), QStringLiteral("queryGiftList"),
                    {{"page", "1"}, {"rows", "20"}})
        .send(this, &DialogGiveGift::slot_queryGiftList_finished);
    setAttribute(Qt::WA_TranslucentBackground);
}

DialogGiveGift::~DialogGiveGift() = default;

void DialogGiveGift::applyStyle()
{
    ui->widgetTop->setStyleSheet(QStringLiteral(
        "QWidget#widgetTop{background:#333333;border-top-left-radius:6px;border-top-right-radius:6px;}"
        "QLabel{color:white;font:14px;}"));
    ui->labelIcon->setStyleSheet(QStringLiteral("border-image:url(:/res/gift_give/gift.png);"));
    ui->pushButtonClose->setStyleSheet(QStringLiteral("QPushButton{border:none;color:white;font:20px;}"));
    ui->widgetPanel->setStyleSheet(QStringLiteral("QWidget#widgetPanel{background:white;}"
                                                  "QLabel{color:#666666;font:14px;}"));
    ui->tableWidget->setStyleSheet(QStringLiteral("QTableWidget{background:white;border:none;}"));
    ui->CBoxReceiver->setStyleSheet(QStringLiteral(
        "QComboBox{color:white;background:rgb(66,211,255);border:none;border-radius:3px;padding-left:6px;}"
        "QComboBox::drop-down{border:none;width:20px;}"
        "QComboBox::down-arrow{image:url(:/res/login/dropdown_white.png);}"));
    ui->CBoxPraiseCount->setStyleSheet(QStringLiteral(
        "QComboBox{color:#666666;background:#f5f5f5;border:1px solid #e0e0e0;border-radius:3px;}"
        "QComboBox::drop-down{border:none;width:16px;}"
        "QComboBox::down-arrow{image:url(:/res/login/账户下拉.png);}"));
    ui->PButtonRecharge->setStyleSheet(QStringLiteral(
        "QPushButton{background:white;color:#666666;border:1px solid #cccccc;border-radius:4px;font:14px;}"));
    ui->PButtonGive->setStyleSheet(QStringLiteral(
        "QPushButton{background:#02C7FE;color:white;border:none;border-radius:4px;font:14px;}"
        "QPushButton:disabled{background:#9fe6fb;}"));
    ui->widgetBottom->setStyleSheet(QStringLiteral(
        "QWidget#widgetBottom{background:white;border-bottom-left-radius:6px;border-bottom-right-radius:6px;}"));
}

void DialogGiveGift::setUpTable()
{
    ui->tableWidget->setColumnCount(kGiftColumns);
    PlainTable::setUp(ui->tableWidget, kGiftColumnWidth, kGiftRowHeight);
}

void DialogGiveGift::slot_queryGiftList_finished(QJsonObject obj, void *)
{
    // On failure the table stays as it is and the dialog stays open; with no gift chosen, nothing
    // can be given.
    if (ReplyNotice::showSharedFailure(obj, kListFailure))
        return;
    m_gifts.clear();
    for (const QJsonValue &row : obj.value("body").toObject().value("rows").toArray())
        m_gifts << GiftRecord::fromRow(row.toObject());
    refreshGiftTable();
}

void DialogGiveGift::refreshGiftTable()
{
    // An empty list must stop here: there would be no first gift to choose at the end.
    if (m_gifts.isEmpty())
        return;
    // Rounds up so that a partly filled last row is counted: 7 gifts give (7 + 2) / 3 = 3 rows, 6
    // gifts give 8 / 3 = 2.
    ui->tableWidget->setRowCount((m_gifts.size() + kGiftColumns - 1) / kGiftColumns);
    for (int i = 0; i < m_gifts.size(); ++i) {
        auto *cell = new WidgetGiftListItem(this);
        cell->initData(i, m_gifts.at(i).sgiImg, m_gifts.at(i).sgiPrice);
        // Each cell hears every change of choice. The signal carries the gift's index, the same
        // one the cell was given in initData(), so the two must stay in step.
        connect(this, &DialogGiveGift::signal_set_giftItem_checked, cell, &WidgetGiftListItem::setCheckState);
        // The table takes ownership of the cell and deletes it when the cell is replaced or the
        // table goes.
        ui->tableWidget->setCellWidget(i / kGiftColumns, i % kGiftColumns, cell);
    }
    // Chooses the first gift by the same route as a click, so the name, the look and
    // m_nChosenIndex agree from the start.
    on_tableWidget_cellClicked(0, 0);
}

// Also called directly, so it checks its arguments itself. The last row can have cells without a
// gift: with 5 gifts, row 1 and column 2 give position 5, which is past the end and ignored.
void DialogGiveGift::on_tableWidget_cellClicked(int row, int column)
{
    const int position = row * kGiftColumns + column;
    if (row < 0 || column < 0 || column >= kGiftColumns || position >= m_gifts.size())
        return;
    // Runs before the test for an unchanged choice, so a repeated click restores the look and the
    // name but emits no signal.
    for (int i = 0; i < m_gifts.size(); ++i) {
        if (auto *cell = qobject_cast<WidgetGiftListItem *>(ui->tableWidget->cellWidget(i / kGiftColumns, i % kGiftColumns)))
            cell->setNormal(i != position);
    }
    ui->labelGiftName->setText(m_gifts.at(position).sgiName);
    if (position == m_nChosenIndex)
        return;
    // A negative index means that no gift was chosen before, so there is none to uncheck. Going
    // from gift 0 to gift 4 emits (0, false) and then (4, true), which is why the index changes
    // between the two signals.
    if (m_nChosenIndex >= 0)
        emit signal_set_giftItem_checked(m_nChosenIndex, false);
    m_nChosenIndex = position;
    emit signal_set_giftItem_checked(m_nChosenIndex, true);
}

// Gives null when nothing is chosen. The pointer leads into m_gifts and must not be kept across a
// change of that list.
const GiftRecord *DialogGiveGift::chosenGift() const
{
    if (m_nChosenIndex < 0 || m_nChosenIndex >= m_gifts.size())
        return nullptr;
    return &m_gifts.at(m_nChosenIndex);
}

// Turns the box's index into a user id. An empty box has index -1, which comes back as -1 and
// makes on_PButtonGive_clicked() ask for a receiver.
int DialogGiveGift::receiverId() const
{
    const int index = ui->CBoxReceiver->currentIndex();
    return index >= 0 && index < m_receivers.size() ? m_receivers.at(index) : -1;
}

int DialogGiveGift::selectedGiftId() const
{
    const GiftRecord *gift = chosenGift();
    return gift ? gift->sgiId : -1;
}

QString DialogGiveGift::selectedGiftImage() const
{
    const GiftRecord *gift = chosenGift();
    return gift ? gift->sgiImg : QString();
}

QString DialogGiveGift::selectedGiftName() const
{
    const GiftRecord *gift = chosenGift();
    return gift ? gift->sgiName : QString();
}

// Reads the box as it stands, without the rule of validCount(): "-5" gives -5 here but 0 there,
// and text that is no number gives 0 in both. The count sent to the platform comes from
// validCount().
int DialogGiveGift::giftCount() const
{
    bool isNumber = false;
    const int count = ui->CBoxPraiseCount->currentText().toInt(&isNumber, 10);
    return isNumber ? count : 0;
}

int DialogGiveGift::validCount(const QString &text)
{
    // Digits only: no sign, no blanks, no decimals; at most what an int holds.
    static const QRegularExpression kWholeNumber(QStringLiteral("^[0-9]{1,9}$"));
    // Nine digits reach 999999999 at most, so toInt() cannot overflow; ten digits are refused even
    // where they would fit. "007" gives 7. Zero doubles as the sign of a refusal, so a typed "0"
    // is turned down like any bad text.
    return kWholeNumber.match(text).hasMatch() ? text.toInt() : 0;
}

void DialogGiveGift::on_PButtonGive_clicked()
{
    const int receiver = receiverId();
    if (receiver == -1) {
        ReplyNotice::show(QStringLiteral("请选择一个赠送人！"));
        return;
    }
    if (selectedGiftId() == -1) {
        ReplyNotice::show(QStringLiteral("请选择一个礼物！"));
        return;
    }
    const int count = validCount(ui->CBoxPraiseCount->currentText());
    if (count <= 0) {
        ReplyNotice::show(QStringLiteral("输入不符合规范，请重新输入！"));
        return;
    }
    // Enabled again only when the platform does not confirm. After a confirmed gift it stays
    // disabled while the balance is read, since another click would pay for a second gift.
    ui->PButtonGive->setEnabled(false);
    PlatformRequest(QStringLiteral("mbs"), QStringLiteral("giftInfo"), QStringLiteral("sendGift"),
                    {{"sgiId", QString::number(selectedGiftId())},
                     {"uiId", QString::number(g_nUserId)},
                     {"ticketId", g_strTicketId},
                     {"receiveUid", QString::number(receiver)},
                     {"number", QString::number(count)}})
        .send(this, &DialogGiveGift::slot_reply_sendgift_reply);
}

void DialogGiveGift::slot_reply_sendgift_reply(QJsonObject obj, void *)
{
    // A failed or refused gift keeps the dialog open with all choices intact, ready for another
    // try.
    if (!PaymentRequests::isConfirmed(obj, kListFailure, QStringLiteral("赠送失败，请重新赠送！"))) {
        ui->PButtonGive->setEnabled(true);
        return;
    }
    // The dialog does not close yet: accept() waits for this reply, so the new balance is in place
    // when the opener goes on.
    PlatformRequest(QStringLiteral("aas"), QStringLiteral("organization"), QStringLiteral("queryDetailByUiId"),
                    {{"uiId", QString::number(g_nUserId)}, {"page", "1"}})
        .send(this, &DialogGiveGift::slot_reply_update_balance);
}

void DialogGiveGift::slot_reply_update_balance(QJsonObject obj, void *)
{
    // The gift is given and paid: a balance that cannot be read is told, and the chat
    // page still sends the gift, so no second gift is charged for this one.
    if (!ReplyNotice::showSharedFailure(obj, kListFailure)) {
        g_dBalance = obj.value("body").toObject().value("blance").toVariant().toDouble();
        // The home window may not exist; the shared balance is updated either way.
        if (g_pHomePage)
            g_pHomePage->UpdateBalance();
    }
    accept();
}

void DialogGiveGift::on_PButtonRecharge_clicked()
{
    // reject() hides this dialog and sets its result, but the slot runs on. An opener waiting in
    // exec() gets control back only after the recharge dialog has closed, and it sees a rejection,
    // so no gift is taken as given.
    reject();
    DialogGiftChargeCenter recharge;
    ModalRun::run(recharge);
}

void DialogGiveGift::slot_SelfLogin()
{
    reject();
}
