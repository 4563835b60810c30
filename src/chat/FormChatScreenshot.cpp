// FormChat: screenshots sent into the chat, and filed in the cloud disk's "截图" folder.
#include "FormChat.h"

#include "chat/ChatActions.h"
#include "chat/WidgetCuttingSelection.h"
#include "classroom_tools/ClassOutScreenshot.h"
#include "core/Clock.h"
#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/PlatformApi.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "home/DialogHomePage.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace {

const QString kFolderName = QStringLiteral("截图");
const QString kUploadFailed = QStringLiteral("网络异常，云盘截图目录下上传截图失败！");
constexpr int kScreenshotType = 5;
constexpr int kFolderType = 1;

// What the filing request needs of an uploaded screenshot; freed by the reply slot.
struct ScreenshotRecord
{
    QString fileName;
    int sizeKb = 0;
};

QString id(int value)
{
    return QString::number(value);
}

} // namespace

int FormChat::screenshotSizeKb(const QString &path)
{
    return static_cast<int>(QFileInfo(path).size() / 1024);
}

void FormChat::queryScreenshotFolder()
{
    PlatformRequest(QStringLiteral("fms"), QStringLiteral("fileResource"), QStringLiteral("queryCloudList"),
                    {{"nfrType", id(kFolderType)}, {"parentId", QStringLiteral("0")}, {"uiId", id(g_nUserId)}})
        .send(this, &FormChat::slot_queryCloudList_reply);
}

void FormChat::slot_queryCloudList_reply(QJsonObject reply, void *)
{
    if (ReplyNotice::showSharedFailure(reply, QStringLiteral("网络异常，获取云盘文件夹列表失败！")))
        return;
    const QJsonArray rows = reply.value(QStringLiteral("body")).toObject().value(QStringLiteral("rows")).toArray();
    for (const QJsonValue &row : rows) {
        const QJsonObject folder = row.toObject();
        if (folder.value(QStringLiteral("nfrName")).toString() == kFolderName)
            m_nScreenshotFolderId = JsonNumber::toInt(folder.value(QStringLiteral("nfrId")), -1);
    }
    if (m_nScreenshotFolderId != -1)
        return;
    PlatformRequest(QStringLiteral("fms"), QStringLiteral("fileResource"), QStringLiteral("saveOrUpdate"),
                    {{"flag", QStringLiteral("1")},
                     {"isGrant", QStringLiteral("1")},
                     {"nfrName", kFolderName},
                     {"nfrType", id(kFolderType)},
                     {"nrfParentId", QStringLiteral("0")},
                     {"uiId", id(g_nUserId)}})
        .send(this, &FormChat::slot_CreateCloudRootFolder_reply);
}

void FormChat::slot_CreateCloudRootFolder_reply(QJsonObject reply, void *)
{
    if (ReplyNotice::showSharedFailure(reply, QStringLiteral("网络异常，云盘目录下创建文件夹失败！")))
        return;
    const QJsonObject body = reply.value(QStringLiteral("body")).toObject();
    if (body.value(QStringLiteral("nfrName")).toString() == kFolderName)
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
    if (!m_pScreenshot)
        m_pScreenshot = new ClassOutScreenshot;
    connect(m_pScreenshot, &ScreenshotSelection::signal_Screenshot, this, &FormChat::slot_Screenshot,
            Qt::UniqueConnection);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_pScreenshot->setGeometry(screen->geometry());
    m_pScreenshot->hideShareBox();
    const bool hidesHome = nIndex == 1 && g_pHomePage;
    if (hidesHome)
        g_pHomePage->hide();
    m_pScreenshot->exec();
    if (hidesHome)
        g_pHomePage->show();
}

void FormChat::slot_Screenshot(QRect rt, bool IfShare, bool IfSave)
{
    Q_UNUSED(IfShare)
    if (!m_pScreenshot)
        return;
    disconnect(m_pScreenshot, &ScreenshotSelection::signal_Screenshot, this, &FormChat::slot_Screenshot);
    const QString folder = g_strAppDataPath + QStringLiteral("graffiti_temp/");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("%1.png").arg(Clock::now().toSecsSinceEpoch());
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen ? screen->grabWindow(0, rt.x(), rt.y(), rt.width(), rt.height()) : QPixmap();
    if (!shot.isNull())
        shot.toImage().convertToFormat(QImage::Format_RGB888).save(path, "PNG");
    if (!IfSave) {
        sendPicture(path);
        return;
    }
    if (m_nScreenshotFolderId == -1) {
        ReplyNotice::showShared(QStringLiteral("云盘下未找到截图目录，不支持该操作！"));
        return;
    }
    fileScreenshot(path);
    sendPicture(path);
}

void FormChat::fileScreenshot(const QString &path)
{
    auto *record = new ScreenshotRecord{QFileInfo(path).fileName(), screenshotSizeKb(path)};
    auto *upload = new NAManager;
    connect(upload, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished), this,
            &FormChat::slot_UploadScreenshot_reply);
    upload->UploadPng(PlatformApi::uploadUrl(), path, record);
}

void FormChat::slot_UploadScreenshot_reply(QJsonObject reply, void *record)
{
    std::unique_ptr<ScreenshotRecord> screenshot(static_cast<ScreenshotRecord *>(record));
    if (!screenshot) {
        ReplyNotice::showShared(QStringLiteral("参数异常，云盘截图目录下上传截图失败！"));
        return;
    }
    if (ReplyNotice::showSharedFailure(reply, kUploadFailed))
        return;
    PlatformRequest(QStringLiteral("fms"), QStringLiteral("fileResource"), QStringLiteral("saveOrUpdate"),
                    {{"flag", QStringLiteral("1")},
                     {"isGrant", QStringLiteral("0")},
                     {"nfrName", screenshot->fileName},
                     {"nfrPrice", QStringLiteral("0")},
                     {"nfrSize", id(screenshot->sizeKb)},
                     {"nfrStatus", QStringLiteral("1")},
                     {"nfrTempPath", reply.value(QStringLiteral("filename")).toString()},
                     {"nfrType", id(kScreenshotType)},
                     {"nrfParentId", id(m_nScreenshotFolderId)},
                     {"uiId", id(g_nUserId)}})
        .send(this, &FormChat::slot_UploadScreenshot_2_reply);
}

void FormChat::slot_UploadScreenshot_2_reply(QJsonObject reply, void *)
{
    ReplyNotice::showSharedFailure(reply, kUploadFailed);
}

void FormChat::sendPicture(const QString &path)
{
    if (m_bScreenshotMode)
        m_strScreenshotPath = path;
    m_actions->sendPicture(path);
}

// The dialog serves screenshots until one of them reached the chat.
void FormChat::screenshotSent(const QString &source)
{
    if (!m_bScreenshotMode || source != m_strScreenshotPath || !m_pScreenshot)
        return;
    delete m_pScreenshot;
    m_pScreenshot = nullptr;
    m_bScreenshotMode = false;
}
