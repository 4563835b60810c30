#include "WidgetFriend.h"
#include "ui_WidgetFriend.h"

#include "core/ChatMessageType.h"
#include "social/PhoneMask.h"
#include "social/UnreadBadge.h"

#include <QMouseEvent>

WidgetFriend::WidgetFriend(int friendId, const QString &headImg, const QString &name, const QString &phone,
                           int unread, const QDateTime &lastTime, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetFriend>()), m_nFriendId(friendId), m_nUnread(unread)
{
    ui->setupUi(this);
    ui->LabelName->setStyleSheet("font: 11pt \"黑体\"; color: rgb(88, 88, 88);");
    ui->LabelUnread->setStyleSheet("background-color:#ff0000; border-radius:10px; color:white;"
                                   " font: 12px \"黑体\";");
    ui->LabelMobileNumber->setStyleSheet("color: rgb(111, 111, 111);");
    ui->LabelLastTime->setStyleSheet("color: rgb(111, 111, 111);");
    installEventFilter(this);
    ui->WidgetMain->installEventFilter(this);
    ui->LabelHead->loadImage(headImg);
    ui->LabelName->setText(name);
    ui->LabelMobileNumber->setText(MaskPhone(phone));
    updateBadge();
    ui->LabelLastTime->setText(lastTime.isValid() ? lastTime.toString("hh:mm") : QString());
}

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
        return QString();
    default:
        return QString();
    }
}

void WidgetFriend::setLastMessage(int type, const QString &content, const QString &time, const QString &option)
{
    ui->LabelMobileNumber->setElidedText(previewText(type, content, option), ui->LabelMobileNumber->width());
    if (!time.isEmpty())
        ui->LabelLastTime->setText(time);
}

void WidgetFriend::addUnread()
{
    ++m_nUnread;
    updateBadge();
}

void WidgetFriend::clearUnread()
{
    m_nUnread = 0;
    updateBadge();
}

void WidgetFriend::setRowStyle(const QString &styleSheet)
{
    ui->WidgetMain->setStyleSheet(styleSheet);
}

void WidgetFriend::updateBadge()
{
    ShowUnreadBadge(ui->LabelUnread, m_nUnread);
}

bool WidgetFriend::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            emit signal_checked(m_nFriendId);
        else if (mouse->button() == Qt::RightButton)
            emit signal_contextmenu(m_nFriendId);
    }
    return QWidget::eventFilter(watched, event);
}
