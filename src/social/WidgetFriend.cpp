/*
 * Shows one friend as a list row and turns mouse releases into signals carrying the row's id. The
 * constructor fills the labels from the friend's data; later setLastMessage puts a message preview
 * where the masked phone stood. The id and the unread count are handed to the base class, which is
 * given the main widget and the badge label to work with.
 */
#include "WidgetFriend.h"
#include "ui_WidgetFriend.h"

#include "core/ChatMessageType.h"
#include "core/OutsideText.h"
#include "social/PhoneMask.h"

#include <QMouseEvent>

WidgetFriend::WidgetFriend(int friendId, const QString &headImg, const QString &name, const QString &phone,
                           int unread, const QDateTime &lastTime, QWidget *parent)
    : WidgetUnreadRow(friendId, unread, parent), ui(std::make_unique<Ui::WidgetFriend>())
{
    // Creates the labels, so it has to come before every other line here that touches ui.
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    attachRow(ui->WidgetMain, ui->LabelUnread);
    ui->LabelName->setStyleSheet("font: 11pt \"黑体\"; color: rgb(88, 88, 88);");
    ui->LabelMobileNumber->setStyleSheet("color: rgb(111, 111, 111);");
    ui->LabelLastTime->setStyleSheet("color: rgb(111, 111, 111);");
    installEventFilter(this);
    ui->WidgetMain->installEventFilter(this);
    ui->LabelHead->setImageUrl(headImg);
    ui->LabelName->setText(name);
    ui->LabelMobileNumber->setText(MaskPhone(phone));
    // An invalid time, as for a friend without a last message, leaves the label empty.
    ui->LabelLastTime->setText(lastTime.isValid() ? lastTime.toString("hh:mm") : QString());
}

// Defined here, where Ui::WidgetFriend is a complete type, because unique_ptr needs that to delete
// it.
WidgetFriend::~WidgetFriend() = default;

QString WidgetFriend::previewText(int type, const QString &content, const QString &option)
{
    switch (type) {
    case ChatText:
        return content;
    case ChatPicture:
        return QStringLiteral("【图片】");
    case ChatVoice:
        return QStringLiteral("【音频】");
    case ChatGift:
        return QStringLiteral("【礼物】");
    case ChatClassroomCard:
        if (option == QLatin1String("stop"))
            return QStringLiteral("【停课通知】");
        if (option == QLatin1String("start"))
            return QStringLiteral("【开课通知】");
        // A card with any other option has no preview, so the label is emptied.
        return QString();
    default:
        return QString();
    }
}

void WidgetFriend::setLastMessage(int type, const QString &content, const QString &time, const QString &option)
{
    // The text is cut to the width the label has at the time of this call.
    ui->LabelMobileNumber->setElidedText(previewText(type, content, option), ui->LabelMobileNumber->width());
    if (!time.isEmpty())
        ui->LabelLastTime->setText(time);
}

bool WidgetFriend::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // The cast is valid only because the event type was checked first.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            emit signal_checked(rowId());
        else if (mouse->button() == Qt::RightButton)
            emit signal_contextmenu(rowId());
    }
    return QWidget::eventFilter(watched, event);
}
