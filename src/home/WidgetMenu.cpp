/*
 * Runs the friend menu's three actions, each behind a modal dialog; removing a friend and viewing
 * the card use the id last given to setFriendId(). A completed action hides the menu, unless the
 * menu was destroyed while its dialog ran. Moving friends and viewing the card also bracket their
 * dialog with signal_SubMark(true) and signal_SubMark(false).
 */
#include "WidgetMenu.h"
#include "ui_WidgetMenu.h"

#include "core/DataCenter.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "home/DialogHomePage.h"
#include "social/DialogFriend.h"
#include "social/DialogMoveInOut.h"

#include <QEvent>

WidgetMenu::WidgetMenu(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetMenu>())
{
    ui->setupUi(this);
    applyStyle();
    // The flags name no window type, so with a parent the menu stays an embedded child widget.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    ui->widgetBody->installEventFilter(this);
}

WidgetMenu::~WidgetMenu() = default;

void WidgetMenu::on_pbRemoveFriend_clicked()
{
    // Copied because the dialog runs an event loop in which setFriendId() could be called; the
    // friend named in the question is then still the one removed.
    const int friendId = m_nFriendId;
    DialogTip ask;
    ask.SetTipContent(QStringLiteral("确定要将%1从好友列表移出吗？").arg(DataCenter::instance()->userName(friendId)),
                      QStringLiteral("确定"), QString(), 0, false);
    const ModalRun run(this);
    // exec() has to run first, since isOwnerGone() tells what happened meanwhile. No member may be
    // touched once it is true.
    if (run.exec(ask) != QDialog::Accepted || run.isOwnerGone())
        return;
    DataCenter::instance()->batchDeleteFriend(friendId);
    hide();
}

void WidgetMenu::on_pbAdd2Course_clicked()
{
    DialogMoveInOut dialog;
    emit signal_SubMark(true);
    dialog.setCourse(-1);
    const ModalRun run(this);
    run.exec(dialog);
    // A forced logout closes the home window, and this menu with it, while the dialog runs.
    if (run.isOwnerGone())
        return;
    emit signal_SubMark(false);
    hide();
}

void WidgetMenu::on_pbViewProfile_clicked()
{
    DialogFriend card;
    emit signal_SubMark(true);
    card.setUserInfo(m_nFriendId, -1);
    const ModalRun run(this);
    run.exec(card);
    if (run.isOwnerGone())
        return;
    emit signal_SubMark(false);
    hide();
}

bool WidgetMenu::eventFilter(QObject *watched, QEvent *event)
{
    // isVisible() passes over a Leave that arrives when the menu is already hidden.
    if (watched == ui->widgetBody && event->type() == QEvent::Leave && isVisible())
        hide();
    return QWidget::eventFilter(watched, event);
}

void WidgetMenu::applyStyle()
{
    ui->widgetBody->setStyleSheet("QWidget#widgetBody{background-color:#EAEAEA; border:none; border-radius:4px;}");
    // %1 takes the corner radii: the top and bottom buttons round their outer corners to match the
    // 4px of the body, and the middle one stays square.
    const QString button = "QPushButton{background-color:#EAEAEA; min-height:32px; max-height:32px;"
                           " padding-left:30px; padding-right:30px; font: 14px \"黑体\"; border:none;%1}"
                           "QPushButton:hover{background-color:#00CCFF; color:white;}";
    ui->pbRemoveFriend->setStyleSheet(button.arg(" border-top-left-radius:4px; border-top-right-radius:4px;"));
    ui->pbAdd2Course->setStyleSheet(button.arg(QString()));
    ui->pbViewProfile->setStyleSheet(button.arg(" border-bottom-left-radius:4px; border-bottom-right-radius:4px;"));
}
