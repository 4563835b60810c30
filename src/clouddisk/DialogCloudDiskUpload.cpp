/*
 * Uploads a local file in two stages: the bytes go to the upload server as soon as a file is
 * chosen, and confirming then registers the stored file with the platform. The constructor asks
 * for the free traffic, which fileRefusal() weighs against the file size. A successful upload
 * reply yields m_strTempPath and enables the confirm button; the registration reply builds the
 * node and asks for the new balance, and the answer to that closes the dialog. m_nUpload numbers
 * the uploads so that progress and replies of a replaced one are dropped.
 */
#include "clouddisk/DialogCloudDiskUpload.h"

#include "ui_DialogCloudDiskUpload.h"

#include "clouddisk/CloudDialogFrame.h"
#include "clouddisk/CloudDiskRules.h"
#include "clouddisk/ResourceRowReader.h"
#include "clouddisk/ResourceTree.h"
#include "core/HfileDialog.h"
#include "core/HintLines.h"
#include "core/HomeWindow.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/NAManager.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"

#include <QFileInfo>

namespace {

const char *const kDialogCloudDiskUploadStyle = R"(
QLabel#labelFilePath { border: 1px solid #2D9DFF; color: #444444; padding-left: 4px; }
QPushButton#pushButtonBrowseFile { color: white; background: #2D9DFF; border-radius: 4px; }
QLabel#label_6 { color: red; }
QLabel#labelTips { color: #FF8A00; background: #FFF6E5; }
)";

const QString kFilter = QStringLiteral(
    "文件(*.ppt *.pptx *.doc *.docx *.pdf *.jpg *.jpeg *.png *.mp3 *.mp4 *.avi *.3gp *.rmvb *.wmv *.mkv *.mpg "
    "*.vob *.mov *.flv *.cda *.wav *.wma *.ra *.midi *.ogg *.ape *.flac *.aac)");
// A double, so that sizes below one GB keep their fraction: 512 MB becomes 0.5 and not 0.
constexpr double kBytesPerGb = 1024.0 * 1024.0 * 1024.0;
// Uploading past the free traffic costs money: below one yuan nobody may.
constexpr double kMinPayingBalance = 1.0;
// The bar keeps the last per cent for the server's answer.
constexpr qint64 kUploadPercentBeforeReply = 99;

} // namespace

DialogCloudDiskUpload::DialogCloudDiskUpload(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogCloudDiskUpload>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    HintLines::breakAtMark(ui->labelTips);
    prepareCloudDialog(*this, ui->pushButtonClose, ui->pushButtonCancel, ui->widgetTop);
    // Stays disabled until an upload has succeeded, as the registration needs the path the server
    // returns.
    ui->pushButtonConfirm->setEnabled(false);
    ui->progressBar->hide();
    ui->labelProgress->hide();
    ui->labelFilePath->setText(g_strHomePath);
    // Until this answer arrives, or if it fails, m_dFreeTraffic stays 0, and a file that is not
    // empty then passes only with a sufficient balance.
    PlatformRequest(QStringLiteral("aas"), QStringLiteral("organization"), QStringLiteral("findByUIId"),
                    {{"uiId", QString::number(g_nUserId)}})
        .send(this, &DialogCloudDiskUpload::slot_query_user_traffic_packet_gb);
}

DialogCloudDiskUpload::~DialogCloudDiskUpload() = default;

void DialogCloudDiskUpload::applyStyle()
{
    // Lets these plain container widgets paint the background that the style sheet gives them.
    for (QWidget *styled : {ui->widgetTop, ui->widgetBody, ui->widgetBottom})
        styled->setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(cloudFormDialogStyle() + QString::fromUtf8(kDialogCloudDiskUploadStyle));
}

void DialogCloudDiskUpload::slot_query_user_traffic_packet_gb(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, CloudDiskRules::balanceFailureText()))
        return;
    m_dFreeTraffic = obj.value(QStringLiteral("body")).toObject().value(QStringLiteral("balanceMemory")).toDouble();
}

void DialogCloudDiskUpload::on_pushButtonBrowseFile_clicked()
{
    HfileDialog picker(QStringLiteral("getOpenFileName"), QStringLiteral("打开文件"), g_strHomePath, kFilter, nullptr);
    ModalRun::run(picker);
    const QString path = picker.m_Content;
    if (path.isEmpty())
        return;
    // Remembered before the checks, so the next picker opens in the same folder even when this
    // file is refused: "C:/work/a.png" leaves "C:/work".
    g_strHomePath = path.left(path.lastIndexOf(QLatin1Char('/')));
    const QString refusal = fileRefusal(path);
    if (!refusal.isEmpty()) {
        ReplyNotice::showShared(refusal);
        return;
    }
    // Must come before startUpload(), which reads the path to send from the label filled here.
    showChosenFile(path);
    startUpload();
}

QString DialogCloudDiskUpload::fileRefusal(const QString &path) const
{
    const QFileInfo file(path);
    // Both conditions must hold for a refusal. A 3 GB file with 2.5 GB left is refused at a
    // balance of 0.40 but accepted at 1.00, and a file that fits the free traffic passes whatever
    // the balance is.
    if (double(file.size()) / kBytesPerGb > m_dFreeTraffic && g_dBalance < kMinPayingBalance)
        return QStringLiteral("用户赠送可用流量不足且可用余额低于1元，请充值后再上传文件！");
    const QString suffix = path.section(QLatin1Char('.'), -1).toLower();
    // The limit itself is allowed: a picture of exactly 10485760 bytes passes, one byte more is
    // refused. The suffix was lowered above, so "JPG" is checked too.
    if ((suffix == QLatin1String("jpg") || suffix == QLatin1String("png")) && file.size() > kMaxPictureBytes)
        return QStringLiteral("不能上传超过10M的图片！");
    return QString();
}

void DialogCloudDiskUpload::showChosenFile(const QString &path)
{
    ui->labelFilePath->setText(path);
    m_strFileName = path.section(QLatin1Char('/'), -1);
    const int dot = m_strFileName.lastIndexOf(QLatin1Char('.'));
    ui->lineEditName->setText(dot < 0 ? m_strFileName : m_strFileName.left(dot));
}

void DialogCloudDiskUpload::startUpload()
{
    // The earlier upload belongs to another file: only this one's reply may enable
    // the registration.
    m_strTempPath.clear();
    ui->pushButtonConfirm->setEnabled(false);
    ui->progressBar->setValue(0);
    ui->labelProgress->setText(QStringLiteral("0%"));
    auto *manager = new NAManager;
    connect(manager, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished), this,
            &DialogCloudDiskUpload::slot_upload_file_reply);
    // The capture raises m_nUpload and stores the new number, so this has to run before
    // UploadPng() sends the same number as context. If upload 2 starts while 1 is still running,
    // the lambda of upload 1 holds 1, no longer matches, and cannot move the bar.
    connect(manager, &NAManager::signal_upload_progress, this, [this, manager, upload = ++m_nUpload](qlonglong sent, qlonglong total) {
        if (upload == m_nUpload)
            slot_upload_progress(sent, total);
    });
    manager->UploadPng(QStringLiteral("http://%1/uds/upload").arg(g_strUdsServerIp), ui->labelFilePath->text(),
                       reinterpret_cast<void *>(m_nUpload));
    ui->progressBar->show();
    ui->labelProgress->show();
}

void DialogCloudDiskUpload::slot_upload_progress(qlonglong bytesSent, qlonglong bytesTotal)
{
    // Without a known total there is no percentage, and a zero would divide by zero.
    if (bytesTotal <= 0)
        return;
    // Multiplies before dividing, as the integer quotient alone would be 0 until the end: 512 of
    // 1024 bytes give 50688 / 1024 = 49, and all bytes sent give 99.
    const int percent = int(bytesSent * kUploadPercentBeforeReply / bytesTotal);
    ui->progressBar->setValue(percent);
    ui->labelProgress->setText(QStringLiteral("%1%").arg(percent));
}

void DialogCloudDiskUpload::slot_upload_file_reply(QJsonObject obj, void *upload)
{
    // Checked before the failure test, so a replaced upload that fails shows no message and leaves
    // the state of the current one alone.
    if (reinterpret_cast<quintptr>(upload) != m_nUpload)
        return;
    if (ReplyNotice::showFailure(obj, QStringLiteral("上传文件失败！")))
        return;
    m_strTempPath = obj.value(QStringLiteral("filename")).toString();
    ui->progressBar->setValue(100);
    ui->labelProgress->setText(QStringLiteral("100%"));
    ui->pushButtonConfirm->setEnabled(true);
}

void DialogCloudDiskUpload::on_pushButtonConfirm_clicked()
{
    QString problem;
    if (m_strTempPath.isEmpty())
        problem = QStringLiteral("请选择上传文件");
    else
        problem = CloudDiskRules::uploadProblem(m_pParentFolder, m_strFileName,
                                                ui->plainTextEditDescription->toPlainText(), ui->lineEditPrice->text());
    // The file is looked up again because it may have been moved or deleted since the upload, and
    // sendRegistration() reads its size from disk.
    if (problem.isEmpty() && !QFileInfo(ui->labelFilePath->text()).isFile())
        problem = QStringLiteral("找不到文件，请检查文件名是否正确！");
    if (!problem.isEmpty()) {
        ReplyNotice::show(problem);
        return;
    }
    sendRegistration();
}

// Expects the checks of on_pushButtonConfirm_clicked() to have passed. The size is sent in whole
// units of 1024 bytes, rounded down: 1536 bytes give 1, and 1000 bytes give 0. Without a parent
// folder, 0 is sent for both the parent id and the grant mark.
void DialogCloudDiskUpload::sendRegistration()
{
    const QString path = ui->labelFilePath->text();
    PlatformRequest(QStringLiteral("fms"), QStringLiteral("fileResource"), QStringLiteral("saveOrUpdate"),
                    {{"uiId", QString::number(g_nUserId)},
                     {"nfrName", m_strFileName.trimmed()},
                     {"nfrDesc", ui->plainTextEditDescription->toPlainText()},
                     {"nfrType", QString::number(resourceTypeOfName(path))},
                     {"nfrPrice", ui->lineEditPrice->text().trimmed()},
                     {"nfrSize", QString::number(QFileInfo(path).size() / 1024)},
                     {"nrfParentId", QString::number(m_pParentFolder ? m_pParentFolder->nfrId : 0)},
                     {"isGrant", QString::number(m_pParentFolder ? m_pParentFolder->isGrant : 0)},
                     {"nfrTempPath", m_strTempPath},
                     {"flag", "1"}})
        .send(this, &DialogCloudDiskUpload::slot_request_submit_resource_reply_finished);
    // Blocks a second click from registering the same upload twice. A failed reply enables the
    // button again, and the uploaded file can be registered without sending its bytes anew.
    ui->pushButtonConfirm->setEnabled(false);
}

void DialogCloudDiskUpload::slot_request_submit_resource_reply_finished(QJsonObject obj, void *)
{
    if (ReplyNotice::showFailure(obj, QStringLiteral("上传文件失败！"))) {
        ui->pushButtonConfirm->setEnabled(true);
        return;
    }
    const QJsonObject body = obj.value(QStringLiteral("body")).toObject();
    // The node is complete before the balance is requested, so the opener can take it once the
    // dialog has closed. The dialog stays open until that second answer.
    m_pResourceNode = ResourceRowReader::read(body, g_strFdfsServer);
    m_pResourceNode->playUrl =
        QStringLiteral("http://%1/%2").arg(g_strFdfsServer, body.value(QStringLiteral("nfrFdfsPath")).toString());
    PlatformRequest(QStringLiteral("aas"), QStringLiteral("organization"), QStringLiteral("queryDetailByUiId"),
                    {{"uiId", QString::number(g_nUserId)}, {"page", "1"}})
        .send(this, &DialogCloudDiskUpload::slot_reply_update_balance);
}

void DialogCloudDiskUpload::slot_reply_update_balance(QJsonObject obj, void *)
{
    // The file is registered either way: the page gets it even when the balance could
    // not be read.
    if (!ReplyNotice::showSharedFailure(obj, CloudDiskRules::balanceFailureText())) {
        g_dBalance = obj.value(QStringLiteral("body")).toObject().value(QStringLiteral("blance")).toVariant().toDouble();
        if (g_pHomePage)
            g_pHomePage->UpdateBalance();
    }
    accept();
}

void DialogCloudDiskUpload::slot_SelfLogin()
{
    emit signal_SelfLogin();
    reject();
}
