// The hover pop-ups of the tool column and the live box, and the side buttons that only
// open something: the two screenshot buttons, the cloud-disk picker of shared audio and
// video, and the chat of the class.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "chat/DialogCourseChat.h"
#include "classroom/SideButtonRules.h"
#include "classroom/ToolPopups.h"
#include "classroom_tools/DialogScreenshot.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "clouddisk/DialogCloudDisk.h"
#include "core/ChatClient.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"

#include <QDebug>
#include <QMouseEvent>
#include <QTimer>

void DialogClassroom::connectPopups()
{
    for (QWidget *watched : std::initializer_list<QWidget *>{ui->CBoxByPass, ui->PButtonPen, ui->PButtonWords,
                                                             ui->PButtonToolCut, ui->PButtonRevoke, ui->SWidgetBoard})
        watched->installEventFilter(this);
    connect(ui->PButtonCutHide, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonCutHide_clicked);
    connect(ui->PButtonCutNormal, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonCutNormal_clicked);
    connect(ui->PButtonCloudShareVA, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonCloudShareVA_clicked);
    // Without a parent: a child window would go with the classroom when the shot hides it.
    m_pDialogScreenshot = std::make_unique<DialogScreenshot>();
    m_pDialogScreenshot->hide();
    connect(m_pDialogScreenshot.get(), &ScreenshotSelection::signal_Screenshot, this, &DialogClassroom::slot_Screenshot);
}

// Never consumes an event: the watched widgets and the base class see every one.
bool DialogClassroom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter)
        showToolPopups(watched);
    else if (watched == ui->SliderVPTime && event->type() == QEvent::MouseButtonRelease)
        seekAt(static_cast<QMouseEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

void DialogClassroom::showToolPopups(QObject *watched)
{
    using Hovered = ToolPopups::Hovered;
    const std::pair<QObject *, Hovered> hoverables[] = {
        {ui->CBoxByPass, Hovered::LiveBox},   {ui->PButtonPen, Hovered::PenButton},
        {ui->PButtonWords, Hovered::WordsButton}, {ui->PButtonToolCut, Hovered::CutButton},
        {ui->SWidgetBoard, Hovered::Board},   {ui->PButtonRevoke, Hovered::RevokeButton}};
    for (const auto &[widget, hovered] : hoverables) {
        if (widget != watched)
            continue;
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        applyPopups(ToolPopups::onEnter(hovered, button && button->isChecked()), button);
        return;
    }
}

// Hides first, then places and shows what the hover asks for beside `hoveredButton`.
void DialogClassroom::applyPopups(const ToolPopups::Change &change, const QAbstractButton *hoveredButton)
{
    const std::pair<ToolPopups::Panel, QWidget *> panels[] = {{ToolPopups::PenPanel, ui->WidgetPen},
                                                              {ToolPopups::WordsPanel, ui->WidgetWords},
                                                              {ToolPopups::CutPanel, ui->WidgetCut},
                                                              {ToolPopups::OnlineAddressPanel, ui->WidgetOnlineAddress}};
    for (const auto &[panel, widget] : panels) {
        if (change.hidden & panel)
            widget->hide();
    }
    for (const auto &[panel, widget] : panels) {
        if (!(change.shown & panel))
            continue;
        if (panel == ToolPopups::OnlineAddressPanel) {
            const QPoint box = ui->CBoxByPass->mapTo(this, QPoint(0, 0));
            widget->move(ToolPopups::underLiveBox(box.x(), ui->CBoxByPass->width(), widget->width(),
                                                  ui->WidgetTitle->height()));
        } else if (hoveredButton) {
            widget->move(ToolPopups::besideToolColumn(ui->WidgetTool->mapTo(this, QPoint(0, 0)).x(),
                                                      hoveredButton->mapTo(this, QPoint(0, 0)).y(),
                                                      hoveredButton->height(), widget->size()));
        }
        widget->show();
        widget->raise();
    }
}

void DialogClassroom::slot_PButtonCutHide_clicked()
{
    qDebug() << "DialogClassroom::slot_PButtonCutHide_clicked";
    showMinimized();
    runScreenshot(true);
}

void DialogClassroom::slot_PButtonCutNormal_clicked()
{
    qDebug() << "DialogClassroom::slot_PButtonCutNormal_clicked";
    runScreenshot(false);
}

// A finished shot leaves restoring the window to whoever takes the picture; a cancelled
// one brings it back here. The screen is taken before the selection shows, once a
// minimised window has left it.
void DialogClassroom::runScreenshot(bool isMinimized)
{
    if (m_ClassStarted)
        m_pDialogScreenshot->setMode(m_Scene);
    m_pDialogScreenshot->setGeometry(rect());
    m_CutMinimized = isMinimized;
    if (isMinimized)
        ScreenshotSelection::waitUntilOffScreen(this);
    if (m_IsLeft)
        return;  // left while the window went off the screen
    freezeScreen(*m_pDialogScreenshot);
    const ModalRun run(this);
    const int result = run.exec(*m_pDialogScreenshot);
    if (run.isOwnerGone())
        return;
    thawScreen(*m_pDialogScreenshot);
    if (result == 0)
        showAgainUnlessLeft();
}

void DialogClassroom::slot_PButtonCloudShareVA_clicked()
{
    qDebug() << "DialogClassroom::slot_PButtonCloudShareVA_clicked";
    DialogCloudDisk picker(false);
    const SideButtonRules::PickerContext context = SideButtonRules::mediaPicker(
        m_JoinInfo.Temporary, g_nRoomId, m_pUserList->findState3User(), g_nClassingUserId != -1);
    picker.showForClassroom(context.temporaryRoom, context.roomId, context.teacherId, context.typeFilter,
                            context.allowConvert, context.allowShare, context.allowPlay, context.classRunning);
    connect(&picker, qOverload<int, QString>(&DialogCloudDisk::signal_cloud_share), this,
            qOverload<int, QString>(&DialogClassroom::slot_cloud_share));
    connect(this, &DialogClassroom::signal_SelfLogin, &picker, &DialogCloudDisk::slot_SelfLogin);
    ModalRun(this).exec(picker);
}

// The chat of the class, run modally; its "共享" action on a picture puts the picture on
// every board.
void DialogClassroom::on_PButtonAnswer_clicked()
{
    qDebug() << "DialogClassroom::on_PButtonAnswer_clicked";
    ui->PButtonAnswer->setChecked(true);
    m_pCourseChat = std::make_unique<DialogCourseChat>();
    DialogCourseChat *chat = m_pCourseChat.get();
    connect(this, &DialogClassroom::signal_SelfLogin, chat, &DialogCourseChat::slot_SelfLogin);
    applyChatLock();
    const int room = GetChatRoomId();
    const int partner = m_pUserList->firstOtherUser();
    chat->openChat(room, partner, m_pUserList->findState3User(),
                   SideButtonRules::isChatOperator(g_nClassingUserId, g_nOperatorUserId, g_nUserId));
    chat->setMenuVisible(SideButtonRules::showsShareAction(m_Scene) ? 1 : 0);
    // A screenshot asked for in the chat is taken by the window and comes back to the chat.
    connect(chat, &DialogCourseChat::Signal_CutPic, this, &DialogClassroom::slot_ClassCutPic);
    connect(this, &DialogClassroom::Signal_PicToChat, chat, &DialogCourseChat::slot_PicToChat);
    const ModalRun run(this);
    const int result = run.exec(*chat);
    if (run.isOwnerGone())
        return;
    if (result == QDialog::Accepted && !m_IsLeft)
        shareChatPicture(chat->currentImagePath(), chat->currentMessageSender());
    m_pCourseChat.reset();
    ui->PButtonAnswer->setChecked(false);
    ChatClient::instance()->markRead(unsigned(room), partner);
}

void DialogClassroom::shareChatPicture(const QString &picturePath, int uploaderId)
{
    const QJsonObject message = SideButtonRules::chatPictureMessage(picturePath, uploaderId, g_nUserId);
    qDebug() << "DialogClassroom::on_PButtonAnswer_clicked:share=" << message;
    if (message.isEmpty())
        return;
    emit signal_McuGraffiti(message);
    slot_sendMcuMsg(message, QStringLiteral("*"));
}

// A member whose chatting is forbidden may read the chat but not send; without an own
// row nothing is forbidden.
void DialogClassroom::applyChatLock()
{
    if (!m_pCourseChat)
        return;
    const WidgetUser *own = m_pUserList->findUserWidget(g_nUserId);
    m_pCourseChat->setLocked(own && own->isForbidChecked());
}
