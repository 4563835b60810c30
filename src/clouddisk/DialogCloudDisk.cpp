/*
 * Hosts the cloud disk page under a row of tabs and turns a shared row into a signal for whoever
 * opened the dialog. There are two set-ups: showForClassroom() for a class, and showGrantFor() for
 * one user's listed resources with the other tabs hidden. Tab clicks go to the page; the page
 * answers with signals that switch tabs, dim the dialog or ask to share. Where there is something
 * to share, signal_cloud_share goes out before the dialog accepts.
 */
#include "clouddisk/DialogCloudDisk.h"

#include "ui_DialogCloudDisk.h"

#include "clouddisk/FormCloudDisk.h"
#include "clouddisk/ResourceNode.h"
#include "clouddisk/ResourceTree.h"
#include "core/DataCenter.h"
#include "core/FilterDrag.h"
#include "core/Global.h"
#include "core/LoginState.h"
#include "core/ReplyNotice.h"

#include <QButtonGroup>

namespace {

constexpr int kNoOutputNoticeMs = 5000;

const char *const kDialogCloudDiskStyle = R"(
QWidget#widgetTop { background: white; }
QPushButton#PButtonClose { font: bold 16pt "宋体"; color: rgb(110, 111, 119); border: none; background: transparent; }
QPushButton#pushButtonTeacherAuthorize, QPushButton#pushButtonOtherGrant {
    color: white; background: #2D9DFF; border-radius: 19px; padding: 0 16px; font: 16px "黑体"; }
QPushButton#pushButtonCarriage, QPushButton#pushButtonAuthorize, QPushButton#pushButtonMyCloudDisk {
    font: 16px "黑体"; color: rgb(111, 111, 111); background: transparent; border: none;
    border-bottom: 2px solid transparent; padding: 8px 0; }
QPushButton#pushButtonCarriage:checked, QPushButton#pushButtonAuthorize:checked,
QPushButton#pushButtonMyCloudDisk:checked { color: #2D9DFF; border-bottom: 2px solid #2D9DFF; }
)";

} // namespace

DialogCloudDisk::DialogCloudDisk(bool courseSelectable, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogCloudDisk>()), m_bCourseSelectable(courseSelectable)
{
    ui->setupUi(this);
    applyStyle();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    ui->widgetTop->installEventFilter(new FilterDrag(this, nullptr));

    auto *tabs = new QButtonGroup(this);
    for (QAbstractButton *tab : {static_cast<QAbstractButton *>(ui->pushButtonTeacherAuthorize),
                                 static_cast<QAbstractButton *>(ui->pushButtonOtherGrant),
                                 static_cast<QAbstractButton *>(ui->pushButtonCarriage),
                                 static_cast<QAbstractButton *>(ui->pushButtonAuthorize),
                                 static_cast<QAbstractButton *>(ui->pushButtonMyCloudDisk)})
        tabs->addButton(tab);
    tabs->setExclusive(true);
    // buttonClicked fires for clicks, click() included, but not for setChecked(). The set-up
    // methods below rely on this: they load the list themselves and only mark its tab.
    connect(tabs, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), ui->widgetDisk,
            &FormCloudDisk::slot_CloudDiskButtonClicked);

    connect(ui->widgetDisk, &FormCloudDisk::signal_share_clicked, this, &DialogCloudDisk::slot_share_clicked);
    connect(this, &DialogCloudDisk::signal_SelfLogin, ui->widgetDisk, &FormCloudDisk::slot_SelfLogin);
    connect(ui->widgetDisk, &FormCloudDisk::signal_carriage_success, ui->pushButtonCarriage, &QPushButton::click);
    connect(ui->widgetDisk, &FormCloudDisk::signal_authorize_success, this, &DialogCloudDisk::slot_authorize_success);
}

DialogCloudDisk::~DialogCloudDisk() = default;

void DialogCloudDisk::applyStyle()
{
    setStyleSheet(QString::fromUtf8(kDialogCloudDiskStyle));
}

FormCloudDisk *DialogCloudDisk::page() const
{
    return ui->widgetDisk;
}

void DialogCloudDisk::showForClassroom(bool temporaryRoom, int roomId, int teacherId, const QString &typeFilter,
                                       bool allowConvert, bool allowShare, bool allowPlay, bool classStarted)
{
    ui->pushButtonOtherGrant->hide();
    ui->widgetDisk->setContext(roomId, teacherId, typeFilter, allowConvert, allowShare, allowPlay, classStarted);
    m_nRoomId = roomId;
    m_nOwnerId = teacherId;
    // With teacher 7, user 9 in a regular room starts on the teacher's authorized resources; user
    // 7, or anybody in a temporary room, starts on the own disk without the teacher tab.
    if (!temporaryRoom && teacherId != g_nUserId) {
        ui->widgetDisk->showList(FormCloudDisk::TeacherAuthorized, m_bCourseSelectable);
        ui->pushButtonTeacherAuthorize->setChecked(true);
        ui->pushButtonTeacherAuthorize->setText(DataCenter::instance()->userName(teacherId)
                                                + QStringLiteral("老师授权的资源"));
    } else {
        ui->widgetDisk->showList(FormCloudDisk::MyDisk, m_bCourseSelectable);
        ui->pushButtonTeacherAuthorize->hide();
        ui->pushButtonMyCloudDisk->setChecked(true);
    }
    // A unique connection keeps a repeated call from delivering each mask signal twice.
    connect(ui->widgetDisk, &FormCloudDisk::Signal_ShowMask, this, &DialogCloudDisk::slot_Forward_UpDialog,
            Qt::UniqueConnection);
}

void DialogCloudDisk::showGrantFor(int userId)
{
    for (QWidget *tab : {ui->pushButtonTeacherAuthorize, ui->pushButtonMyCloudDisk, ui->pushButtonCarriage,
                         ui->pushButtonAuthorize})
        tab->hide();
    m_nOwnerId = userId;
    ui->widgetDisk->loadList(FormCloudDisk::TeacherCarriage, userId, false);
    connect(ui->widgetDisk, &FormCloudDisk::Signal_ShowMask, this, &DialogCloudDisk::slot_Forward_UpDialog,
            Qt::UniqueConnection);
    ui->pushButtonOtherGrant->setChecked(true);
    ui->pushButtonOtherGrant->setText(DataCenter::instance()->userName(userId) + QStringLiteral("上架的资源"));
}

void DialogCloudDisk::on_pushButtonOtherGrant_clicked()
{
    ui->widgetDisk->loadList(FormCloudDisk::TeacherCarriage, m_nOwnerId, false);
}

void DialogCloudDisk::on_pushButtonTeacherAuthorize_clicked()
{
    ui->widgetDisk->showList(FormCloudDisk::TeacherAuthorized, m_bCourseSelectable);
}

// Documents are shared by the converted entry found for m_nRoomId, pictures and media by their
// play address. A document without such an entry closes the dialog with no signal, as do types
// outside the cases.
void DialogCloudDisk::slot_share_clicked(ResourceNode *node)
{
    if (!node)
        return;
    switch (node->nfrType) {
    case ResourcePresentation:
    case ResourceText:
    case ResourcePdf:
        if (const TransformEntry *entry = findEntryById(node, m_nRoomId)) {
            emit signal_cloud_share(entry->ciId, entry->uiId, entry->transformStartName, entry->transformCount);
        }
        accept();
        return;
    case ResourcePicture:
        shareMedia(*node);
        return;
    case ResourceAudio:
    case ResourceVideo:
    case ResourcePlatformVideo:
        // Without an output device the media is not shared and the dialog stays open, so another
        // row can be picked.
        if (Global::GetAudioOutCount() == 0) {
            ReplyNotice::showShared(QStringLiteral("未检测到音频输出设备！"), kNoOutputNoticeMs);
            return;
        }
        shareMedia(*node);
        return;
    default:
        accept();
    }
}

void DialogCloudDisk::shareMedia(const ResourceNode &node)
{
    // Emitted before accept(), so directly connected receivers have run by the time the dialog
    // closes.
    emit signal_cloud_share(node.nfrType, node.playUrl);
    accept();
}

void DialogCloudDisk::slot_authorize_success(int courseIndex)
{
    // The order matters: click() runs the tab's handlers before it returns, so the course index is
    // set after the switch to the authorized list and not on the list shown before.
    ui->pushButtonAuthorize->click();
    ui->widgetDisk->setCourseIndex(courseIndex);
}

// The mask is made on first use as a child of the dialog and then only hidden and shown. Its
// geometry is taken anew each time because the dialog's size may have changed, and raise() puts it
// above its siblings.
void DialogCloudDisk::slot_Forward_UpDialog(bool bState)
{
    if (!bState) {
        if (m_pMask)
            m_pMask->hide();
        return;
    }
    if (!m_pMask) {
        m_pMask = new QWidget(this);
        m_pMask->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 0.6);"));
    }
    m_pMask->setGeometry(rect());
    m_pMask->raise();
    m_pMask->show();
}

void DialogCloudDisk::on_PButtonClose_clicked()
{
    // reject() hides the dialog without destroying the page, so a running player has to be closed
    // explicitly.
    ui->widgetDisk->closePlayer();
    reject();
}

void DialogCloudDisk::slot_SelfLogin()
{
    // The page hears of it first, through the connection made in the constructor, and then the
    // dialog closes.
    emit signal_SelfLogin();
    reject();
}
