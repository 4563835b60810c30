// The cloud-disk page: opening, playing and saving resources, and billing the seconds
// played.
#include "clouddisk/CloudDiskRules.h"
#include "clouddisk/FormCloudDisk.h"

#include "ui_FormCloudDisk.h"

#include "clouddisk/DialogBuyResource.h"
#include "clouddisk/ResourceTree.h"
#include "core/Global.h"
#include "core/HfileDialog.h"
#include "core/HomeWindow.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/Money.h"
#include "core/NAManager.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "os/filenames.h"

#include <QFile>
#include <QUrl>

namespace {

// Audio and video play only for a balance above ten yuan, compared in fen.
constexpr qint64 kPlayingBalanceFen = 1000;

// The suffix of the address's last path segment, without its dot; empty without one.
QString suffixOf(const QString &playUrl)
{
    // Only the path counts, so a query after it is ignored. A last segment "notes.tar.gz" gives
    // "gz", and a dot in an earlier segment gives nothing.
    const QString last = QUrl(playUrl).path().section(QLatin1Char('/'), -1);
    const int dot = last.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : last.mid(dot + 1);
}

// The types that are saved to disk instead of opened in the player; countOperation uses the same
// split to choose its counter.
bool isDocumentOrOther(int type)
{
    return type == ResourcePresentation || type == ResourceText || type == ResourcePdf || type == ResourceOtherFile;
}

} // namespace

// Purchase comes first, then the labels, then opening by type. Each early return means that
// nothing was opened, so countOperation is not reached.
void FormCloudDisk::slot_file_name_clicked(ResourceNode *node)
{
    if (!node)
        return;
    m_pPlayedNode = node;
    // False may also mean that the page was deleted during the purchase, so nothing of it may be
    // touched after this.
    if (!purchaseAllows(node))
        return;
    ui->labelResourceName->setText(node->nfrName);
    ui->labelPrice->setText(Money::amountText(node->nfrPrice));
    ui->labelViewCount->setText(QString::number(node->watchCount));
    switch (node->nfrType) {
    case ResourcePicture:
        // Must run before openMedia, so that audio or video still playing is stopped and billed to
        // its own node.
        leavePlayback();
        ui->widgetPlayer->openMedia(node->playUrl, WidgetMediaPlayer::Picture);
        ui->stackedWidget->setCurrentWidget(ui->pagePlayer);
        break;
    case ResourceAudio:
    case ResourceVideo:
    case ResourcePlatformVideo:
        if (Global::GetAudioOutCount() == 0) {
            ReplyNotice::showShared(QStringLiteral("未检测到音频输出设备！"));
            return;
        }
        if (!balanceAllowsPlaying()) {
            // Nothing played, so nothing is counted either.
            ReplyNotice::showShared(QStringLiteral("用户余额不足！"));
            return;
        }
        play(node, node->nfrType == ResourceAudio ? WidgetMediaPlayer::Audio : WidgetMediaPlayer::Video);
        break;
    default:
        // False covers both a cancelled file picker and a page deleted under it. True means the
        // download was started, so it is counted before its bytes arrive.
        if (isDocumentOrOther(node->nfrType) && !save(node))
            return;
        break;
    }
    countOperation(node);
}

// Asks for a purchase only when a priced resource is opened in the TeacherCarriage view and is not
// bought yet. The range test relies on the enum order, from ResourcePresentation to
// ResourceOtherFile inclusive.
bool FormCloudDisk::purchaseAllows(ResourceNode *node)
{
    const bool isPriced = node->nfrType >= ResourcePresentation && node->nfrType <= ResourceOtherFile && node->nfrPrice > 0.0;
    if (!isPriced || m_nCurrentType != TeacherCarriage || node->bought)
        return true;
    return buy(node, true);
}

// Callers must check for a deleted page themselves when they go on after false, since a refusal
// gives the same result.
bool FormCloudDisk::buy(ResourceNode *node, bool withMask)
{
    DialogBuyResource dialog(node, nullptr);
    if (withMask)
        emit Signal_ShowMask(true);
    const ModalRun run(this);
    const int result = run.exec(dialog);
    // A login elsewhere deletes this page, and `node` with it, under the run.
    if (run.isOwnerGone())
        return false;
    if (withMask)
        emit Signal_ShowMask(false);
    if (result != QDialog::Accepted)
        return false;
    // Remembered on the node, so neither the next click nor the end of a preview asks again.
    node->bought = true;
    return true;
}

// The user's own balance counts for own resources and when no owner is set (a negative id);
// otherwise the teacher's counts. The limit itself is not enough: 1000 fen is refused, 1001
// passes.
bool FormCloudDisk::balanceAllowsPlaying() const
{
    const qint64 balanceFen =
        m_nOwnerId == g_nUserId || m_nOwnerId < 0 ? Money::fenOf(g_dBalance) : m_teacherBalanceFen;
    return balanceFen > kPlayingBalanceFen;
}

void FormCloudDisk::play(ResourceNode *node, int kind)
{
    // What played before is billed as the page is left for the new playback.
    leavePlayback();
    // Set only after leavePlayback, which bills the old node and then clears this pointer.
    m_pPlayingNode = node;
    ui->widgetPlayer->openMedia(node->playUrl, kind);
    ui->stackedWidget->setCurrentWidget(ui->pagePlayer);
}

// Asks for a path, then starts the download and returns without waiting. slot_GetDownFile writes
// the file when the bytes arrive.
bool FormCloudDisk::save(ResourceNode *node)
{
    const QString suffix = suffixOf(node->playUrl);
    const QString name = QString::fromStdString(os::bareFileName(node->nfrName.toStdString()));
    HfileDialog picker(QStringLiteral("getSaveFileName"), QStringLiteral("文件另存为"), QStringLiteral("./%1").arg(name),
                       QStringLiteral("文件 (*.%1)").arg(suffix), nullptr);
    const ModalRun run(this);
    run.exec(picker);
    // The picker is a local object, so its content can be read even if the page is gone.
    if (picker.m_Content.isEmpty() || run.isOwnerGone())
        return false;
    QString path = picker.m_Content;
    // A typed "report" becomes "report.pdf" for the suffix "pdf", while "report.pdf" stays as it
    // is.
    if (!suffix.isEmpty() && !path.endsWith(QLatin1Char('.') + suffix))
        path += QLatin1Char('.') + suffix;
    // A running number identifies each download, so several can wait at once. It travels in the
    // pointer-sized user data and is never dereferenced.
    const quintptr download = ++m_nDownloads;
    m_downloadPaths.insert(download, path);
    auto *manager = new NAManager;
    connect(manager, QOverload<QByteArray, void *>::of(&NAManager::signal_reply_finished), this,
            &FormCloudDisk::slot_GetDownFile);
    // A failed download brings no bytes: what is still waiting when the request ends failed.
    connect(manager, &QObject::destroyed, this, [this, download] {
        // slot_GetDownFile takes the path out when bytes arrive, so after a delivered download
        // nothing is removed here and no failure is shown.
        if (m_downloadPaths.remove(download))
            ReplyNotice::show(QStringLiteral("文件下载失败！"));
    });
    manager->Request(node->playUrl, QString(), NAManager::ModeGet, reinterpret_cast<void *>(download), QString());
    return true;
}

// Taking the path also marks the download as answered; a number that is no longer waiting is
// ignored.
void FormCloudDisk::slot_GetDownFile(QByteArray bytes, void *download)
{
    const QString path = m_downloadPaths.take(reinterpret_cast<quintptr>(download));
    if (path.isEmpty())
        return;
    QFile file(path);
    // Success needs the file opened and every byte accepted; a short write is reported as a failed
    // save.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    file.close();
    ReplyNotice::show(written ? QStringLiteral("文件下载成功!") : QStringLiteral("文件保存失败！"));
}

// Flag "2" counts a saved file and "1" an opened picture, audio or video. Other types are not
// counted.
void FormCloudDisk::countOperation(ResourceNode *node)
{
    QString flag;
    if (isDocumentOrOther(node->nfrType))
        flag = QStringLiteral("2");
    else if (node->nfrType == ResourcePicture || node->nfrType == ResourceAudio || node->nfrType == ResourceVideo
             || node->nfrType == ResourcePlatformVideo)
        flag = QStringLiteral("1");
    if (flag.isEmpty())
        return;
    PlatformRequest(QStringLiteral("fms"), QStringLiteral("fileResource"), QStringLiteral("updateOperateTimes"),
                    {{"nfrId", QString::number(node->nfrId)}, {"flag", flag}, {"number", "1"}})
        .send(this, &FormCloudDisk::slot_updateOperateTimes_reply_finished, node);
}

// Takes both totals from the reply instead of adding one locally, so the node shows the platform's
// figures.
void FormCloudDisk::slot_updateOperateTimes_reply_finished(QJsonObject obj, void *userData)
{
    if (ReplyNotice::showFailure(obj))
        return;
    auto *node = static_cast<ResourceNode *>(userData);
    if (!node)
        return;
    const QJsonObject body = obj.value(QStringLiteral("body")).toObject();
    node->watchCount = body.value(QStringLiteral("watchCount")).toInt();
    node->downCount = body.value(QStringLiteral("downCount")).toInt();
}

// Playback simply goes on when there is nothing to buy. Otherwise it pauses and asks for the
// purchase without the mask.
void FormCloudDisk::slot_preview_finished()
{
    ResourceNode *node = m_pPlayingNode;
    if (!node || node->nfrPrice <= 0.0 || m_nCurrentType != TeacherCarriage || node->bought) {
        ui->widgetPlayer->resumeIfPaused();
        return;
    }
    ui->widgetPlayer->pauseIfPlaying(false);
    const ModalRun run(this);
    const bool isBought = buy(node, false);
    if (run.isOwnerGone())
        return;
    // After a refusal the page switch does the rest: on_stackedWidget_currentChanged stops the
    // player and bills the seconds previewed.
    if (isBought)
        ui->widgetPlayer->resumeIfPaused();
    else
        ui->stackedWidget->setCurrentWidget(ui->pageMyCloudDisk);
}

// Stopping and billing follow from the page change, not from this handler.
void FormCloudDisk::on_pushButtonReturn_clicked()
{
    ui->stackedWidget->setCurrentWidget(ui->pageMyCloudDisk);
}

// Catches every way of leaving the player page, so code that switches pages need not stop playback
// itself.
void FormCloudDisk::on_stackedWidget_currentChanged(int index)
{
    if (ui->stackedWidget->widget(index) != ui->pagePlayer)
        leavePlayback();
}

// The order is fixed: stop, bill the position reached, then forget the node, as billing without a
// node sends nothing. A second call finds no node and bills nothing.
void FormCloudDisk::leavePlayback()
{
    ui->widgetPlayer->stopPlayer();
    billPlayedSeconds(ui->widgetPlayer->position().current);
    m_pPlayingNode = nullptr;
}

void FormCloudDisk::slot_media_play_finished(int mediaTotalTime)
{
    // The node stays while its page shows: the player's own button may play it again,
    // and every replay is billed as well.
    billPlayedSeconds(mediaTotalTime);
}

void FormCloudDisk::billPlayedSeconds(int seconds)
{
    ResourceNode *node = m_pPlayingNode;
    // Every second once: the position is forgotten, so leaving after the end bills
    // nothing more.
    ui->widgetPlayer->clearPosition();
    // Pictures set no playing node, so they are never billed. A clip of 95 seconds played to its
    // end sends 95 once; leaving afterwards finds no position left.
    if (!node || seconds <= 0)
        return;
    PlatformRequest(QStringLiteral("aas"), QStringLiteral("organization"), QStringLiteral("chargingPoint"),
                    {{"nfrId", QString::number(node->nfrId)},
                     {"seconds", QString::number(seconds)},
                     {"uiId", QString::number(g_nUserId)}})
        .send(this, &FormCloudDisk::slot_reply_commit_media_billing_data);
}

// The charge changes the balance, so it is fetched again instead of being reckoned here.
void FormCloudDisk::slot_reply_commit_media_billing_data(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, CloudDiskRules::balanceFailureText()))
        return;
    requestOwnBalance();
}

void FormCloudDisk::requestOwnBalance()
{
    PlatformRequest(QStringLiteral("aas"), QStringLiteral("organization"), QStringLiteral("queryDetailByUiId"),
                    {{"uiId", QString::number(g_nUserId)}, {"page", "1"}})
        .send(this, &FormCloudDisk::slot_reply_update_balance);
}

void FormCloudDisk::slot_reply_update_balance(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, CloudDiskRules::balanceFailureText()))
        return;
    g_dBalance = obj.value(QStringLiteral("body")).toObject().value(QStringLiteral("blance")).toVariant().toDouble();
    // The balance is stored globally first, so the home window, if there is one, shows the new
    // value.
    if (g_pHomePage)
        g_pHomePage->UpdateBalance();
}
