/*
 * Loads the user's notices page by page and stacks them as rows in a scroll area whose contents
 * height it keeps by hand. reload() empties the list and starts a new generation; query_news()
 * sends that number along, and the reply slot drops answers to an older one. A notice becomes a
 * freeze row or a general row, and m_strLastDate, the date of the last row added, decides whether
 * it gets a date header. Deleting a general row corrects height and header in place, deleting a
 * freeze row reloads.
 */
#include "social/DialogNewsCenter.h"
#include "ui_DialogNewsCenter.h"

#include "core/FilterDrag.h"
#include "core/HomeWindow.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "social/DialogFreezeClassItem.h"
#include "social/NoticeRecord.h"
#include "social/WidgetNewsItem.h"

#include <QDebug>
#include <QJsonArray>

namespace {

constexpr int kMoreRows = 10;
const QString kMoreText = QStringLiteral("更多……");

} // namespace

DialogNewsCenter::DialogNewsCenter(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogNewsCenter>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    connect(ui->PButtonClose, &QPushButton::clicked, this, &DialogNewsCenter::slot_clear_news);
    ui->WidgetTop->installEventFilter(new FilterDrag(this, nullptr));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    applyStyle();
}

DialogNewsCenter::~DialogNewsCenter() = default;

void DialogNewsCenter::reload(int rows)
{
    // dropRow() takes the row out of the layout at once, so item 0 is the next row each time and
    // the loop ends at null.
    while (QLayoutItem *item = ui->VLayoutNews->itemAt(0))
        dropRow(item->widget());
    ui->SAWContentsNews->setFixedHeight(0);
    m_strLastDate.clear();
    // Raised before the query, which carries the new number: a reply to an earlier query still on
    // its way no longer matches and adds no rows to the fresh list.
    ++m_nGeneration;
    ui->PButtonMore->setText(kMoreText);
    query_news(1, rows);
    m_bNeedsReload = false;
}

// The generation travels as the request's context pointer. It is a plain number in pointer form
// and is never dereferenced.
void DialogNewsCenter::query_news(int page, int rows)
{
    qDebug() << "DialogHomePage::query_news";
    PlatformRequest("cds", "notice", "findByUserId",
                    {{"page", QString::number(page)}, {"rows", QString::number(rows)},
                     {"uiId", QString::number(g_nUserId)}})
        .send(this, &DialogNewsCenter::slot_GetNews_reply_finished, reinterpret_cast<void *>(m_nGeneration));
}

void DialogNewsCenter::slot_GetNews_reply_finished(QJsonObject obj, void *generation)
{
    if (reinterpret_cast<quintptr>(generation) != m_nGeneration)
        return;
    // An empty object stands for a failed request; the message goes on the button, which can be
    // clicked again to retry.
    if (obj.isEmpty()) {
        ui->PButtonMore->setText(QStringLiteral("网络异常，获取消息失败！"));
        return;
    }
    if (!obj.value("msg").toString().isEmpty())
        return;
    // New rows add to the height that earlier pages left: with 600 so far and rows of 90 and 60,
    // the contents become 750 plus kPageGap.
    int height = ui->SAWContentsNews->height();
    int added = 0;
    for (const QJsonValue &value : obj.value("body").toObject().value("rows").toArray()) {
        const int rowHeight = addNotice(value.toObject());
        height += rowHeight;
        added += rowHeight > 0 ? 1 : 0;
    }
    if (added == 0) {
        ui->PButtonMore->setText(QStringLiteral("已加载全部消息..."));
        return;
    }
    ui->SAWContentsNews->setFixedHeight(height + kPageGap);
    ui->PButtonMore->setText(kMoreText);
}

// Returns the height of the new row, or 0 for a notice already listed, so the reply slot can both
// sum and count.
int DialogNewsCenter::addNotice(const QJsonObject &notice)
{
    if (isListed(notice.value("sunId").toInt()))
        return 0;
    const QString date = NoticeRecord::dateOf(notice.value("createTime").toString());
    if (notice.value("sunType").toInt() == NoticeRecord::Freeze)
        return addFreezeRow(notice, date);
    return addNoticeRow(notice, date);
}

int DialogNewsCenter::addFreezeRow(const QJsonObject &notice, const QString &date)
{
    auto *row = new DialogFreezeClassItem(this);
    connect(row, &DialogFreezeClassItem::signal_delete_msg, this, &DialogNewsCenter::slot_FreezeClass_DelMsg);
    const QJsonObject record = NoticeRecord::freezeRecordOf(notice.value("sunContent").toString());
    const int sunId = notice.value("sunId").toInt();
    // Only the first row of a run of equal dates gets the header: dates A, A, B give header, none,
    // header. An empty date tells the row to hide it.
    if (date != m_strLastDate) {
        m_strLastDate = date;
        row->setFreezeInfo(date, record, sunId);
        row->setFixedHeight(row->height() + kDatedFreezeGrowth);
    } else {
        row->setFreezeInfo(QString(), record, sunId);
        row->setFixedHeight(row->height() - kUndatedFreezeShrink);
    }
    ui->VLayoutNews->addWidget(row);
    return row->height();
}

int DialogNewsCenter::addNoticeRow(const QJsonObject &notice, const QString &date)
{
    auto *row = new WidgetNewsItem(this);
    connectRow(row);
    // setNotice() is given the date of the row above, so m_strLastDate may move on only
    // afterwards.
    row->setNotice(m_strLastDate, notice);
    if (date == m_strLastDate) {
        row->setFixedHeight(kUndatedRowHeight);
    } else {
        m_strLastDate = date;
        row->setFixedHeight(kDatedRowHeight);
    }
    ui->VLayoutNews->addWidget(row);
    return row->height();
}

// Qt calls slots in the order of connection: for a chat entry the centre closes before the home
// window acts, for the recharge centre the home window acts first. Without a home window these
// entries just close the centre.
void DialogNewsCenter::connectRow(WidgetNewsItem *row)
{
    connect(row, &WidgetNewsItem::signal_FriendAdd, this, &DialogNewsCenter::slot_wni_FriendAdd);
    connect(row, &WidgetNewsItem::signal_delete_msg, this, &DialogNewsCenter::slot_wni_DelMsg);
    connect(row, &WidgetNewsItem::signal_enter_friend_chat, this, &QDialog::reject);
    connect(row, &WidgetNewsItem::signal_redirect_friend_chat, this, &QDialog::reject);
    connect(row, &WidgetNewsItem::signal_enter_course_answer_chat, this, &QDialog::reject);
    HomeWindow *home = g_pHomePage;
    if (home) {
        connect(row, &WidgetNewsItem::signal_enter_friend_chat, home, &HomeWindow::slot_wf_checked);
        connect(row, &WidgetNewsItem::signal_enter_friend_chat, home, &HomeWindow::slot_update_friend_list);
        connect(row, &WidgetNewsItem::signal_redirect_friend_chat, home, &HomeWindow::slot_redirect_friend_chat);
        connect(row, &WidgetNewsItem::signal_course_answer_list_added, home,
                &HomeWindow::slot_course_answer_list_added);
        connect(row, &WidgetNewsItem::signal_enter_course_answer_chat, home, &HomeWindow::slot_update_couse_list);
        connect(row, &WidgetNewsItem::signal_enter_recharge_centre, home, &HomeWindow::slot_enter_recharge_centre);
    }
    connect(row, &WidgetNewsItem::signal_enter_recharge_centre, this, &QDialog::reject);
}

// Guards against pages that overlap with the rows shown, as on_PButtonMore_clicked() may ask for a
// partly listed page again. Both row types share the layout, so both are searched.
bool DialogNewsCenter::isListed(int sunId) const
{
    for (int index = 0; index < ui->VLayoutNews->count(); ++index) {
        QWidget *row = ui->VLayoutNews->itemAt(index)->widget();
        if (auto *notice = qobject_cast<WidgetNewsItem *>(row); notice && notice->noticeId() == sunId)
            return true;
        if (auto *freeze = qobject_cast<DialogFreezeClassItem *>(row); freeze && freeze->noticeId() == sunId)
            return true;
    }
    return false;
}

void DialogNewsCenter::dropRow(QWidget *row)
{
    // Once out of the layout the row no longer counts for paging or for isListed(), though the
    // object lives on for a while; hide() takes it from view meanwhile.
    ui->VLayoutNews->removeWidget(row);
    row->hide();
    // A row is often dropped from inside its own reply slot; it goes once that returned.
    if (auto *notice = qobject_cast<WidgetNewsItem *>(row))
        notice->deleteWhenIdle();
    else
        row->deleteLater();
}

void DialogNewsCenter::on_PButtonMore_clicked()
{
    // Ten rows give 10 / 10 + 1, page 2. After a deletion nine rows give page 1 again: its listed
    // notices are skipped and the one that moved up is added.
    query_news(ui->VLayoutNews->count() / kMoreRows + 1, kMoreRows);
}

void DialogNewsCenter::slot_wni_FriendAdd(int FriendId)
{
    emit signal_FriendAdd(FriendId);
}

void DialogNewsCenter::slot_wni_DelMsg(int sunId)
{
    WidgetNewsItem *removed = nullptr;
    int index = 0;
    for (; index < ui->VLayoutNews->count(); ++index) {
        removed = qobject_cast<WidgetNewsItem *>(ui->VLayoutNews->itemAt(index)->widget());
        if (removed && removed->noticeId() == sunId)
            break;
        removed = nullptr;
    }
    if (!removed)
        return;
    // The neighbour is looked up before dropRow(), after which it would stand at index itself. A
    // freeze row below fails the cast and is not handed the header.
    QLayoutItem *nextItem = ui->VLayoutNews->itemAt(index + 1);
    auto *next = nextItem ? qobject_cast<WidgetNewsItem *>(nextItem->widget()) : nullptr;
    const bool passesDate = next && next->dateText() == removed->dateText() && !removed->isDateHidden();
    const int removedHeight = removed->height();
    dropRow(removed);
    const int height = ui->SAWContentsNews->height();
    if (height <= kPageGap)
        return;
    if (passesDate) {
        // The next row takes over the header, so the list loses just an undated height. If dated
        // rows were 90 high and undated ones 60, 150 would become 90; next->height() must
        // therefore be read before showDate().
        ui->SAWContentsNews->setFixedHeight(height - next->height());
        next->showDate();
    } else {
        ui->SAWContentsNews->setFixedHeight(height - removedHeight);
    }
}

void DialogNewsCenter::slot_FreezeClass_DelMsg(int sunId)
{
    for (int index = 0; index < ui->VLayoutNews->count(); ++index) {
        auto *freeze = qobject_cast<DialogFreezeClassItem *>(ui->VLayoutNews->itemAt(index)->widget());
        if (freeze && freeze->noticeId() == sunId) {
            dropRow(freeze);
            break;
        }
    }
    // Fetching the list anew replaces the height and header corrections made for a general row,
    // and brings the list back to the first ten notices.
    reload(kMoreRows);
}

void DialogNewsCenter::slot_clear_news()
{
    reject();
}

void DialogNewsCenter::slot_SelfLogin()
{
    reject();
}

void DialogNewsCenter::applyStyle()
{
    ui->WidgetTop->setStyleSheet(
        "QWidget#WidgetTop{background-color:#333333; border-top-left-radius:10px; border-top-right-radius:10px;}");
    ui->LabelTitle->setStyleSheet("color:white; font: 12pt \"黑体\"; margin-left:12px;");
    ui->PButtonClose->setStyleSheet("color:white; font: 14pt \"宋体\"; border:none;");
    // The bottom's children take their looks from the bottom's one sheet: a child's own
    // sheet, set after its parent's sheet, never reaches a scroll bar whose looks were
    // read before the child was first shown.
    ui->WidgetBottom->setStyleSheet(
        "QWidget#WidgetBottom{background-color:white; border-bottom-left-radius:10px;"
        " border-bottom-right-radius:10px;}"
        "QScrollArea#SAreaNews{background:transparent; border:none;}"
        "QScrollArea#SAreaNews QScrollBar:vertical{width:4px; background:transparent; margin:0px; border:none;}"
        "QScrollArea#SAreaNews QScrollBar::handle:vertical{background:#eaeaea; border-radius:2px; min-height:20px;}"
        "QScrollArea#SAreaNews QScrollBar::add-line:vertical, QScrollArea#SAreaNews QScrollBar::sub-line:vertical"
        "{height:0px; border:none; subcontrol-origin:margin;}"
        "QScrollArea#SAreaNews QScrollBar::add-page:vertical, QScrollArea#SAreaNews QScrollBar::sub-page:vertical"
        "{background:transparent;}"
        "QWidget#SAWContentsNews{background:transparent;}"
        "QPushButton#PButtonMore{font: 12px \"黑体\"; border:none;}");
}
