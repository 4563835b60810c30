// FormChat: screenshots sent into the chat, and filed in the cloud disk's "截图" folder.
#include "FormChat.h"

#include "chat/ChatActions.h"
#include "chat/WidgetCuttingSelection.h"
#include "classroom_tools/ClassOutScreenshot.h"
#include "clouddisk/CloudRootFolders.h"
#include "core/Clock.h"
#include "core/HomeWindow.h"
#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/NAManager.h"
#include "core/PlatformApi.h"
#include "core/ReplyNotice.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace {

const QString kUploadFailed = QStringLiteral("网络异常，云盘截图目录下上传截图失败！");

} // namespace

int FormChat::screenshotSizeKb(const QString &path)
{
    return CloudRootFolders::screenshotOf(path).sizeKb;
}

// Starts the search for the folder id: list the root folders, take the id of the screenshot
// folder, or create that folder if there is none. Until one of the replies supplies it,
// m_nScreenshotFolderId stays -1 and screenshots cannot be saved to the disk.
void FormChat::queryScreenshotFolder()
{
    CloudRootFolders::list(g_nUserId).send(this, &FormChat::slot_queryCloudList_reply);
}

void FormChat::slot_queryCloudList_reply(QJsonObject reply, void *)
{
    if (ReplyNotice::showSharedFailure(reply, QStringLiteral("网络异常，获取云盘文件夹列表失败！")))
        return;
    const QJsonArray rows = reply.value(QStringLiteral("body")).toObject().value(QStringLiteral("rows")).toArray();
    const int folderId = CloudRootFolders::idOf(rows, CloudRootFolders::screenshots());
    // An id found earlier is kept when this listing lacks the folder, which is why the next check
    // looks at the member and not at folderId.
    if (folderId != -1)
        m_nScreenshotFolderId = folderId;
    if (m_nScreenshotFolderId != -1)
        return;
    CloudRootFolders::create(CloudRootFolders::screenshots(), g_nUserId)
        .send(this, &FormChat::slot_CreateCloudRootFolder_reply);
}

void FormChat::slot_CreateCloudRootFolder_reply(QJsonObject reply, void *)
{
    if (ReplyNotice::showSharedFailure(reply, QStringLiteral("网络异常，云盘目录下创建文件夹失败！")))
        return;
    const QJsonObject body = reply.value(QStringLiteral("body")).toObject();
    // The id is taken only if the reply names the screenshot folder; an unreadable id falls back
    // to -1, the value for "not known".
    if (body.value(QStringLiteral("nfrName")).toString() == CloudRootFolders::screenshots())
        m_nScreenshotFolderId = JsonNumber::toInt(body.value(QStringLiteral("nfrId")), -1);
}

void FormChat::on_PButtonCut_clicked()
{
    auto *popup = new WidgetCuttingSelection(m_widgetMsgEditor);
    connect(popup, &WidgetCuttingSelection::signal_item_selected, this, &FormChat::slot_cutting_selected);
    popup->move(m_PButtonCut->geometry().bottomLeft());
    popup->show();
}

void FormChat::slot_cutting_selected(int nIndex)
{
    m_bScreenshotMode = true;
    // Remembered now, because the open chat can change while the region is being chosen;
    // slot_Screenshot() compares against it.
    m_screenshotChat = m_actions->chat();
    if (!m_pScreenshot)
        m_pScreenshot = new ClassOutScreenshot;
    // The dialog is reused, and a run that ended without a screenshot leaves its connection in
    // place. Without UniqueConnection the next screenshot would then be handled twice.
    connect(m_pScreenshot, &ScreenshotSelection::signal_Screenshot, this, &FormChat::slot_Screenshot,
            Qt::UniqueConnection);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_pScreenshot->setGeometry(screen->geometry());
    m_pScreenshot->hideShareBox();
    // Choice 1 takes the picture without the home window, which must have left the screen before
    // the freeze below or it would still be in the image.
    const bool hidesHome = nIndex == 1 && g_pHomePage;
    if (hidesHome) {
        g_pHomePage->hide();
        ScreenshotSelection::waitUntilOffScreen(g_pHomePage);
    }
    // The screen before the selection's grey sheet and frame show over it.
    m_pScreenshot->freezeScreen();
    const ModalRun run(this);
    run.exec(*m_pScreenshot);
    if (run.isOwnerGone())
        return;
    // Checked again because screenshotSent() may have deleted the dialog and cleared the pointer
    // while the event loop ran.
    if (m_pScreenshot)
        m_pScreenshot->thawScreen();
    if (hidesHome && g_pHomePage)
        g_pHomePage->show();
}

void FormChat::slot_Screenshot(QRect rt, bool IfShare, bool IfSave)
{
    Q_UNUSED(IfShare)
    if (!m_pScreenshot)
        return;
    // One screenshot per run: further signals are ignored until slot_cutting_selected() connects
    // again.
    disconnect(m_pScreenshot, &ScreenshotSelection::signal_Screenshot, this, &FormChat::slot_Screenshot);
    // The chat it was taken for may have gone while the region was chosen (a course
    // left, a logout); it goes nowhere else.
    if (!m_actions->hasChat() || m_actions->chat() != m_screenshotChat)
        return;
    const QString folder = g_strAppDataPath + QStringLiteral("graffiti_temp/");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("%1.png").arg(Clock::now().toSecsSinceEpoch());
    const QPixmap shot = m_pScreenshot->shot(rt);
    // RGB888 has no alpha channel, so the PNG is written fully opaque.
    if (!shot.isNull())
        shot.toImage().convertToFormat(QImage::Format_RGB888).save(path, "PNG");
    if (!IfSave) {
        sendPicture(path);
        return;
    }
    // A screenshot meant for the disk is neither filed nor sent while the folder is unknown; one
    // that is not to be saved has already gone to the chat above.
    if (m_nScreenshotFolderId == -1) {
        ReplyNotice::showShared(QStringLiteral("云盘下未找到截图目录，不支持该操作！"));
        return;
    }
    fileScreenshot(path);
    sendPicture(path);
}

void FormChat::fileScreenshot(const QString &path)
{
    // Travels through the upload as a void pointer and comes back in
    // slot_UploadScreenshot_reply(), which takes over ownership and frees it.
    auto *record = new CloudRootFolders::Screenshot(CloudRootFolders::screenshotOf(path));
    auto *upload = new NAManager;
    connect(upload, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished), this,
            &FormChat::slot_UploadScreenshot_reply);
    upload->UploadPng(PlatformApi::uploadUrl(), path, record);
}

void FormChat::slot_UploadScreenshot_reply(QJsonObject reply, void *record)
{
    // Taking ownership first frees the record on every return below.
    std::unique_ptr<CloudRootFolders::Screenshot> screenshot(static_cast<CloudRootFolders::Screenshot *>(record));
    if (!screenshot) {
        ReplyNotice::showShared(QStringLiteral("参数异常，云盘截图目录下上传截图失败！"));
        return;
    }
    if (ReplyNotice::showSharedFailure(reply, kUploadFailed))
        return;
    // The upload only stores the file. This second request enters it in the folder under the file
    // name the server returned.
    CloudRootFolders::fileScreenshot(*screenshot, reply.value(QStringLiteral("filename")).toString(),
                                     m_nScreenshotFolderId, g_nUserId)
        .send(this, &FormChat::slot_UploadScreenshot_2_reply);
}

void FormChat::slot_UploadScreenshot_2_reply(QJsonObject reply, void *)
{
    ReplyNotice::showSharedFailure(reply, kUploadFailed);
}

void FormChat::sendPicture(const QString &path)
{
    // Noted before sending, so that screenshotSent() can tell this picture from others by its
    // path.
    if (m_bScreenshotMode)
        m_strScreenshotPath = path;
    m_actions->sendPicture(path);
}

// The dialog serves screenshots until one of them reached the chat.
void FormChat::screenshotSent(const QString &source)
{
    // Other pictures reaching the chat leave the dialog alone. After a match it is deleted, and
    // the next cut makes a new one.
    if (!m_bScreenshotMode || source != m_strScreenshotPath || !m_pScreenshot)
        return;
    delete m_pScreenshot;
    m_pScreenshot = nullptr;
    m_bScreenshotMode = false;
}
