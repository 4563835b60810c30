// Classroom pictures: screenshots shown on the board, filed into the cloud disk's "截图"
// or handed to the classroom chat; the classroom's two cloud folders, looked up at the
// start and made when missing; the registration of the heartbeat's monitoring pictures.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "blackboard/BoardFiles.h"
#include "classroom/ScreenshotFile.h"
#include "classroom_tools/ClassOutScreenshot.h"
#include "classroom_tools/ScreenshotSelection.h"
#include "core/Clock.h"
#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/NAManager.h"
#include "core/PlatformApi.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/RequestText.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <algorithm>

namespace {

void logReply(const char *path, const QJsonObject &reply)
{
    qDebug().noquote() << QString::fromLatin1(path) + QStringLiteral("obj=") + MaskLogText(reply);
}

} // namespace

void DialogClassroom::slot_queryCloudList_reply(QJsonObject obj, void *)
{
    logReply("DialogClassroom::slot_queryCloudList_reply:", obj);
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，获取云盘文件夹列表失败！")))
        return;
    const QJsonArray rows = obj.value("body").toObject().value("rows").toArray();
    for (const QString &name : {CloudRootFolders::screenshots(), CloudRootFolders::recordings()})
        rememberFolder(name, CloudRootFolders::idOf(rows, name));
    // Two requests at once: the answers name their folder, so their order does not matter.
    if (m_ScreenshotFolderId == -1)
        CloudRootFolders::create(CloudRootFolders::screenshots(), g_nUserId)
            .send(this, &DialogClassroom::slot_CreateCloudRootFolder_reply);
    if (m_RecordFolderId == -1)
        CloudRootFolders::create(CloudRootFolders::recordings(), g_nUserId)
            .send(this, &DialogClassroom::slot_CreateCloudRootFolder_reply);
}

void DialogClassroom::slot_CreateCloudRootFolder_reply(QJsonObject obj, void *)
{
    logReply("DialogClassroom::slot_CreateCloudRootFolder_reply:", obj);
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，云盘目录下创建文件夹失败！")))
        return;
    const QJsonObject folder = obj.value("body").toObject();
    rememberFolder(folder.value("nfrName").toString(), JsonNumber::toInt(folder.value("nfrId"), -1));
}

void DialogClassroom::rememberFolder(const QString &name, int nfrId)
{
    if (nfrId == -1)
        return;
    if (name == CloudRootFolders::screenshots())
        m_ScreenshotFolderId = nfrId;
    else if (name == CloudRootFolders::recordings())
        m_RecordFolderId = nfrId;
}

// The classroom chat's screenshot: over the classroom window, shown on the board only
// while this member's own class runs and its scene lets pictures show.
void DialogClassroom::slot_ClassCutPic()
{
    qDebug() << "DialogClassroom::slot_ClassCutPic";
    m_CutForChat = true;
    ClassOutScreenshot cut;
    if (ui->PButtonStartClass->isChecked())
        cut.showShareBox();
    else
        cut.hideShareBox();
    connect(&cut, &ScreenshotSelection::signal_Screenshot, this, &DialogClassroom::slot_Screenshot);
    if (m_ClassStarted)
        cut.setMode(m_Scene);
    cut.setGeometry(QRect(QPoint(0, 0), size()));
    freezeScreen(cut);
    const ModalRun run(this);
    run.exec(cut);
    if (!run.isOwnerGone())
        thawScreen(cut);
}

// The selection's area of the screen before the selection shows over it: so that neither
// the grey sheet nor its frame can get into what is saved, shared or filed.
void DialogClassroom::freezeScreen(ScreenshotSelection &selection)
{
    selection.freezeScreen();
    m_pRunningSelection = &selection;
}

void DialogClassroom::thawScreen(ScreenshotSelection &selection)
{
    selection.thawScreen();
    m_pRunningSelection = nullptr;
}

void DialogClassroom::slot_Screenshot(QRect rt, bool IfShare, bool IfSave)
{
    qDebug() << "DialogClassroom::slot_Screenshot:rt=" << rt << ",IfShare=" << IfShare << ",IfSave=" << IfSave;
    const QString path = saveScreenshot(rt);
    if (m_CutMinimized)
        showAgainUnlessLeft();
    if (path.isEmpty()) {
        // The chat's request stays, so its next screenshot still goes to the chat.
        ReplyNotice::showShared(QStringLiteral("截图失败！"));
        return;
    }
    if (IfShare)
        emit signal_Screenshot(path);
    if (IfSave)
        fileScreenshot(path);
    if (m_CutForChat) {
        emit Signal_PicToChat(path, GetChatRoomId());
        m_CutForChat = false;
    }
}

// The picture's file in the board's folder, which goes with the board; empty when no
// picture came or it cannot be written.
QString DialogClassroom::saveScreenshot(const QRect &rt) const
{
    // A rectangle of the running selection; without one, of the screen now.
    const QPixmap shot = m_pRunningSelection ? m_pRunningSelection->shot(rt) : ScreenshotSelection::grabScreen(rt);
    const QString folder = BoardFiles::tempFolder();
    if (shot.isNull() || !QDir().mkpath(folder))
        return QString();
    const QString path =
        folder + ScreenshotFile::name(Clock::now(), [&folder](const QString &name) { return QFile::exists(folder + name); });
    return shot.save(path, "PNG") ? path : QString();
}

// The upload's user data is the record, which the window keeps until the answer.
void DialogClassroom::fileScreenshot(const QString &path)
{
    if (m_ScreenshotFolderId == -1) {
        ReplyNotice::showShared(QStringLiteral("云盘下未找到截图目录，不支持该操作！"));
        return;
    }
    m_ScreenshotUploads.push_back(std::make_unique<CloudRootFolders::Screenshot>(CloudRootFolders::screenshotOf(path)));
    auto *upload = new NAManager;
    connect(upload, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished), this,
            &DialogClassroom::slot_UploadScreenshot_reply);
    upload->UploadPng(PlatformApi::uploadUrl(), path, m_ScreenshotUploads.back().get());
}

std::unique_ptr<CloudRootFolders::Screenshot> DialogClassroom::takeScreenshotUpload(void *data)
{
    const auto found = std::find_if(m_ScreenshotUploads.begin(), m_ScreenshotUploads.end(),
                                    [data](const auto &record) { return data && record.get() == data; });
    if (found == m_ScreenshotUploads.end())
        return nullptr;
    std::unique_ptr<CloudRootFolders::Screenshot> record = std::move(*found);
    m_ScreenshotUploads.erase(found);
    return record;
}

void DialogClassroom::slot_UploadScreenshot_reply(QJsonObject obj, void *data)
{
    logReply("DialogClassroom::slot_UploadScreenshot_reply:", obj);
    const std::unique_ptr<CloudRootFolders::Screenshot> record = takeScreenshotUpload(data);
    if (!record) {
        ReplyNotice::showShared(QStringLiteral("参数异常，云盘截图目录下上传截图失败！"));
        return;
    }
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，云盘截图目录下上传截图失败！")))
        return;
    CloudRootFolders::fileScreenshot(*record, obj.value("filename").toString(), m_ScreenshotFolderId, g_nUserId)
        .send(this, &DialogClassroom::slot_UploadScreenshot_2_reply);
}

void DialogClassroom::slot_UploadScreenshot_2_reply(QJsonObject obj, void *)
{
    logReply("DialogClassroom::slot_UploadScreenshot_2_reply:", obj);
    ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，传递截图相关信息失败！"));
}

// The heartbeat's picture of the running class reached the file server: the lesson gets
// it. Failures are only logged; nobody is watching for them.
void DialogClassroom::slot_UploadJSJK_reply(QJsonObject obj, void *)
{
    logReply("DialogClassroom::slot_UploadJSJK_reply:1:", obj);
    if (obj.isEmpty()) {
        qDebug() << "DialogClassroom::slot_UploadJSJK_reply:2";
        return;
    }
    if (!obj.value("msg").toString().isEmpty()) {
        qDebug() << "DialogClassroom::slot_UploadJSJK_reply:3";
        return;
    }
    PlatformRequest("rms", "peroidPic", "saveOrUpdate",
                    {{"ciId", QString::number(g_nRoomId)},
                     {"cpiId", QString::number(m_JoinInfo.cpiId)},
                     {"flag", "1"},
                     {"picName", Clock::now().toString("yyyy-MM-dd hh:mm:ss")},
                     {"picPath", obj.value("filename").toString()}})
        .send(this, &DialogClassroom::slot_UJSJKR_reply);
}

void DialogClassroom::slot_UJSJKR_reply(QJsonObject, void *) {}
