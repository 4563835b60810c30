/*
 * Presents one notice about a frozen class as captioned lines and lets the user delete it from a
 * context menu. setFreezeInfo has to come first, because it stores the notice id that the delete
 * request and signal_delete_msg carry. The delete runs from the menu through slot_NewDelete to the
 * platform's reply, and only a reply without a failure emits the signal.
 */
#include "social/DialogFreezeClassItem.h"
#include "ui_DialogFreezeClassItem.h"

#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "social/NoticeMenu.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

namespace {

constexpr int kLineWidth = 525;
constexpr int kLineHeight = 30;
constexpr int kCaptionWidth = 64;
const QString kValueStyle = QStringLiteral("text-align: left;");
const QString kReasonStyle = QStringLiteral("color:#ff0000;text-align: left;");

} // namespace

DialogFreezeClassItem::DialogFreezeClassItem(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogFreezeClassItem>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
}

DialogFreezeClassItem::~DialogFreezeClassItem() = default;

// QDialog would reject, and so hide, the dialog on Escape. Ignoring the event keeps it open; all
// other keys get the usual handling.
void DialogFreezeClassItem::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Adds four lines on each call without emptying the list, so it is meant to run once per dialog.
// An empty date hides its label; a missing value in the record leaves an empty text beside the
// caption.
void DialogFreezeClassItem::setFreezeInfo(const QString &date, const QJsonObject &record, int sunId)
{
    if (date.isEmpty())
        ui->LabelTime->hide();
    else
        ui->LabelTime->setText(date);
    m_nNoticeId = sunId;
    addLine(QStringLiteral("冻结课程："), record.value("ciName").toString(), kValueStyle);
    addLine(QStringLiteral("冻结课节："), record.value("cpiName").toString(), kValueStyle);
    addLine(QStringLiteral("冻结时间："), record.value("disableTime").toString(), kValueStyle);
    addLine(QStringLiteral("冻结原因："), record.value("disableReason").toString(), kReasonStyle);
}

void DialogFreezeClassItem::addLine(const QString &caption, const QString &value, const QString &valueStyle)
{
    // Passing the list to the constructor already appends the item, which setItemWidget below
    // relies on.
    auto *item = new QListWidgetItem(ui->FreezeClasslistWidget);
    // Enabled but not selectable, so a click does not highlight the line.
    item->setFlags(Qt::ItemIsEnabled);
    auto *line = new QWidget;
    line->setFixedHeight(kLineHeight);
    line->resize(kLineWidth, kLineHeight);
    auto *layout = new QHBoxLayout(line);
    layout->setSpacing(6);
    layout->setContentsMargins(10, 0, 0, 0);
    auto *captionLabel = new QLabel(caption, line);
    captionLabel->setStyleSheet("font-weight:bold;");
    captionLabel->setFixedWidth(kCaptionWidth);
    auto *valueLabel = new QLabel(value, line);
    valueLabel->setObjectName(QStringLiteral("value"));
    valueLabel->setStyleSheet(valueStyle);
    layout->addWidget(captionLabel);
    layout->addWidget(valueLabel);
    // Needed again for each line, after its labels are in place: the constructor's call ran before
    // they existed.
    OutsideText::plainLabels(line);
    // The list takes ownership of the line widget.
    ui->FreezeClasslistWidget->setItemWidget(item, line);
}

void DialogFreezeClassItem::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    connect(menu.addAction(NoticeMenu::textOf(NoticeMenu::Entry::Delete)), &QAction::triggered, this,
            &DialogFreezeClassItem::slot_NewDelete);
    menu.setStyleSheet(NoticeMenu::styleSheet());
    // Blocks until the menu closes, so the local menu outlives the choice; slot_NewDelete runs
    // from inside this call.
    menu.exec(event->globalPos());
}

void DialogFreezeClassItem::slot_NewDelete()
{
    PlatformRequest("cds", "notice", "delete", {{"sunId", QString::number(m_nNoticeId)}})
        .send(this, &DialogFreezeClassItem::slot_reply_delete_msg);
}

// Removes nothing itself: whoever listens to the signal learns the id of the deleted notice. When
// showSharedFailure returns true, no signal is sent.
void DialogFreezeClassItem::slot_reply_delete_msg(QJsonObject obj, void *)
{
    if (!ReplyNotice::showSharedFailure(obj, NoticeMenu::deleteFailureText()))
        emit signal_delete_msg(m_nNoticeId);
}

void DialogFreezeClassItem::applyStyle()
{
    ui->LabelTime->setStyleSheet(
        "font: 10pt \"微软雅黑\"; color:#666666; margin-left:5px; padding-top:6px;");
    ui->FreezeClasslistWidget->setStyleSheet(
        "QListWidget{border:1px solid #eaeaea; border-radius:5px; background:transparent;}"
        "QListWidget::item{background:transparent;}");
}
