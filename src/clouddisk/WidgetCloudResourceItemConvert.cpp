// The resource row's conversion of a document into classroom pages.
#include "clouddisk/WidgetCloudResourceItem.h"

#include "ui_WidgetCloudResourceItem.h"

#include "clouddisk/FileConvertClient.h"
#include "clouddisk/ResourceNode.h"
#include "clouddisk/ResourceTree.h"
#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/PlatformApi.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "os/filenames.h"

#include <QDateTime>
#include <QDir>
#include <QPixmap>
#include <QUrl>

namespace {

// The download of the document fills the first tenth of the progress.
constexpr qint64 kDownloadSpan = 10;
constexpr int kDoneNoticeMs = 1000;

// startTransformShare compares the caption with this same text to start the conversion again, so
// both have to change together.
QString retryCaption()
{
    return QStringLiteral("重试");
}

} // namespace

// First step of a chain: the download ends in slot_GetDownFile, which asks for the conversion
// server; its reply starts a FileConvertClient, whose slot_complete sends the record, and the
// reply to that closes the conversion. The node is taken from m_pNode once, here, and handed from
// step to step, because the row may show another node by the time a reply arrives.
void WidgetCloudResourceItem::startConversion()
{
    ResourceNode *node = m_pNode;
    if (!node) {
        emit signal_is_file_transforming(nullptr, false);
        return;
    }
    // Sent before anything can fail, so that the false sent by endConversionEarly below has its
    // true.
    emit signal_is_file_transforming(node, true);
    ui->pushButtonTransformShare->hide();
    ui->labelProgress->setText(QStringLiteral("0%"));
    ui->progressBar->setValue(0);
    ui->labelProgress->show();
    ui->progressBar->show();

    // Into the data folder, under the bare name of the address's last segment only.
    const QString name = QString::fromStdString(
        os::bareFileName(QUrl(node->playUrl).path().section(QLatin1Char('/'), -1).toStdString()));
    const QString folder = g_strAppDataPath + QStringLiteral("transform_document/");
    if (name.isEmpty() || !QDir().mkpath(folder)) {
        endConversionEarly(node, PlatformRequest::networkFailure());
        return;
    }
    // The manager gets no parent, and its map entry lives until its destroyed signal. The entry
    // lets slot_download_progress find the node, as that signal carries only byte counts.
    auto *manager = new NAManager;
    m_convertingNodes.insert(manager, node);
    // The overload tells the outcome: a file name means the document was stored, a pixmap means
    // that it was not.
    connect(manager, QOverload<QString, void *>::of(&NAManager::signal_reply_finished), this,
            &WidgetCloudResourceItem::slot_GetDownFile);
    connect(manager, QOverload<QPixmap, void *>::of(&NAManager::signal_reply_finished), this,
            &WidgetCloudResourceItem::slot_download_failed);
    connect(manager, &NAManager::signal_download_progress, this, &WidgetCloudResourceItem::slot_download_progress);
    // The pointer serves only as a key here and is not dereferenced. A stale entry could otherwise
    // be matched by a later object created at the same address.
    connect(manager, &QObject::destroyed, this, [this, manager] { m_convertingNodes.remove(manager); });
    manager->Request(node->playUrl, QString(), NAManager::ModeGet, node, folder + name);
}

void WidgetCloudResourceItem::slot_download_progress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    // Without a known size there is no share of it to show.
    if (bytesTotal <= 0)
        return;
    // Multiplied before dividing, in 64 bits: 512 of 2048 bytes give 5120 / 2048 = 2 percent,
    // whereas dividing first would give 0 until the end.
    showProgress(convertedBy(sender()), int(bytesReceived * kDownloadSpan / bytesTotal));
}

void WidgetCloudResourceItem::slot_download_failed(QPixmap, void *node)
{
    endConversionEarly(static_cast<ResourceNode *>(node), PlatformRequest::networkFailure());
}

void WidgetCloudResourceItem::slot_GetDownFile(QString strFileName, void *node)
{
    m_strLocalFile = strFileName;
    // Kept per node because a refilled row can have several conversions under way; m_strLocalFile
    // holds just the latest one.
    m_localFiles.insert(static_cast<ResourceNode *>(node), strFileName);
    // The platform signs this request, which has no parameter, over its key word alone.
    PlatformRequest(QStringLiteral("rms"), QStringLiteral("course"), QStringLiteral("getFcsServer"), QJsonObject())
        .signedOver("key=" + PlatformApi::signKeyWord(QStringLiteral("rms")).toUtf8())
        .send(this, &WidgetCloudResourceItem::slot_getFcsServer_reply_finished, node);
}

// Leaves m_convertingNodes alone: a download's entry goes with its manager, and a converter's was
// removed in slot_complete before the record was sent.
void WidgetCloudResourceItem::endConversionEarly(ResourceNode *node, const QString &text)
{
    offerRetry(node);
    // Told last: the row may be gone with a closed home window after the notice.
    emit signal_is_file_transforming(node, false);
    ReplyNotice::show(text);
}

void WidgetCloudResourceItem::offerRetry(ResourceNode *node)
{
    // Every failed conversion ends on "重试": a hidden button would leave the row
    // showing its progress for good, with nothing to press.
    if (node != m_pNode)
        return;
    ui->pushButtonTransformShare->setText(retryCaption());
    ui->pushButtonTransformShare->show();
}

void WidgetCloudResourceItem::slot_getFcsServer_reply_finished(QJsonObject obj, void *userData)
{
    auto *node = static_cast<ResourceNode *>(userData);
    // An empty text stands for success.
    const QString failure = PlatformRequest::failureText(obj);
    if (!failure.isEmpty()) {
        endConversionEarly(node, failure);
        return;
    }
    const QJsonObject body = obj.value(QStringLiteral("body")).toObject();
    bool isPort = false;
    // The port is expected as a JSON string. A JSON number would make toString() empty, the
    // conversion fail and the reply be refused.
    const uint port = body.value(QStringLiteral("port")).toString().toUInt(&isPort);
    const QString host = body.value(QStringLiteral("ip")).toString();
    // One folder per course and user: course 12 and user 7 give "transform_document/12/7/". It is
    // created last in the check below, so a refused address leaves no folder behind.
    const QString folder = QStringLiteral("%1transform_document/%2/%3/").arg(g_strAppDataPath).arg(m_nRoomId).arg(g_nUserId);
    // A port the platform gets wrong would wrap into another one: refuse it instead.
    if (!isPort || port < 1 || port > 65535 || host.isEmpty() || !QDir().mkpath(folder)) {
        endConversionEarly(node, PlatformRequest::networkFailure());
        return;
    }
    // The range check above makes the narrowing to quint16 lossless. As a child of the row, the
    // converter is deleted with it at the latest.
    auto *converter = new FileConvertClient(host, quint16(port), g_nUserId, m_nRoomId, true, this);
    m_convertingNodes.insert(converter, node);
    connect(converter, &FileConvertClient::signal_progress, this, &WidgetCloudResourceItem::slot_progress);
    connect(converter, &FileConvertClient::signal_complete, this, &WidgetCloudResourceItem::slot_complete);
    connect(converter, &FileConvertClient::signal_error, this, &WidgetCloudResourceItem::slot_error);
    // Started after the connections, so that an early signal is not lost, and with the copy stored
    // for this node rather than m_strLocalFile.
    converter->start(m_localFiles.value(node), folder);
}

void WidgetCloudResourceItem::showProgress(ResourceNode *node, int progress)
{
    // The node is null once the sender has left m_convertingNodes, which drops progress that
    // arrives after an error or the completion.
    if (!node || node != m_pNode || progress == ui->progressBar->value())
        return;
    ui->labelProgress->setText(QStringLiteral("%1%").arg(progress));
    ui->progressBar->setValue(progress);
}

void WidgetCloudResourceItem::slot_progress(int progress)
{
    showProgress(convertedBy(sender()), progress);
}

// With three failed pages, the first error removes the entry and shows the notice; for the other
// two remove() returns 0 and nothing happens. The node has to be read before the entry is removed.
void WidgetCloudResourceItem::slot_error(int)
{
    ResourceNode *node = convertedBy(sender());
    // A converter reports every failed page; the first one ended its conversion.
    if (!m_convertingNodes.remove(sender()))
        return;
    emit signal_is_file_transforming(node, false);
    offerRetry(node);
    if (node)
        ReplyNotice::show(QStringLiteral("课件 ") + node->nfrName + QStringLiteral(" 转换失败,请重试!"), kDoneNoticeMs);
}

void WidgetCloudResourceItem::slot_complete(int uiId, int roomId, QString startFileName, int fileCount)
{
    ResourceNode *node = convertedBy(sender());
    // Removed first, so that an error the converter might still report is ignored by slot_error.
    // The conversion counts as running until the record is answered, hence no false signal here on
    // the normal path.
    m_convertingNodes.remove(sender());
    if (!node) {
        emit signal_is_file_transforming(nullptr, false);
        return;
    }
    const QString user = QString::number(uiId);
    PlatformRequest(QStringLiteral("fms"), QStringLiteral("transform"), QStringLiteral("saveOrUpdate"),
                    {{"nfrId", QString::number(node->nfrId)},
                     {"uiId", user},
                     {"transformUiId", user},
                     {"ciId", QString::number(roomId)},
                     {"transformTime", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
                     {"transformStartName", startFileName},
                     {"transformCount", QString::number(fileCount)},
                     {"isValid", "1"},
                     {"flag", "1"}})
        .send(this, &WidgetCloudResourceItem::slot_submit_transform_record_reply_finished, node);
}

void WidgetCloudResourceItem::slot_submit_transform_record_reply_finished(QJsonObject obj, void *userData)
{
    auto *node = static_cast<ResourceNode *>(userData);
    const QString failure = PlatformRequest::failureText(obj, QStringLiteral("上传记录失败！"));
    if (!failure.isEmpty()) {
        endConversionEarly(node, failure);
        return;
    }
    if (node == m_pNode) {
        ui->labelProgress->setText(QStringLiteral("100%"));
        ui->progressBar->setValue(100);
    }
    const QJsonObject body = obj.value(QStringLiteral("body")).toObject();
    // The entry is built from the reply, not from the values sent. It goes into the node even when
    // the row shows another one, and findEntryById then lets setActions offer "共享" instead of
    // "转换".
    addUniqueEntry(node, body.value(QStringLiteral("ciId")).toInt(), body.value(QStringLiteral("uiId")).toInt(),
                   body.value(QStringLiteral("transformStartName")).toString(),
                   body.value(QStringLiteral("transformCount")).toInt());
    if (node == m_pNode) {
        ui->progressBar->hide();
        ui->labelProgress->hide();
    }
    // Composed before the signal, so the node is not read again after its receivers have run.
    const QString done = node->nfrName + QStringLiteral(" 转换成功!");
    emit signal_is_file_transforming(node, false);
    // Told last: the row may be gone with a closed home window after the notice.
    ReplyNotice::show(done, kDoneNoticeMs);
}
