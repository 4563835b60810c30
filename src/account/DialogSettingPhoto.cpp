/*
 * Turns a picture from disk into the account's head photo. Picking, zooming and cutting are local:
 * the cutter's signal delivers the cut, which fills the previews and m_cutPicture and enables the
 * confirm button. Confirming writes a scaled PNG to a temporary file and uploads it, and the file
 * name in that reply then goes into a profile update. m_uploadPath carries the temporary file
 * across the replies until it has been copied into the picture cache.
 */
#include "DialogSettingPhoto.h"
#include "ui_DialogSettingPhoto.h"

#include "core/OutsideText.h"
#include "core/ReplyNotice.h"
#include "AccountRequest.h"
#include "CirclePicture.h"
#include "CloseOnLoginElsewhere.h"
#include "FramelessWindow.h"
#include "core/CachePath.h"
#include "core/HfileDialog.h"
#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/PlatformApi.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const char kDialogSettingPhotoStyle[] = R"(
QWidget#widgetBack { background: white; }
QWidget#widgetTop { background: black; border-top-left-radius: 6px; border-top-right-radius: 6px; }
QLabel#LabelTitle, QPushButton#pushButtonClose { color: white; border: none; }
QLabel#label_11, QLabel#label_12, QLabel#label_14, QLabel#label_15 { background: rgb(180, 180, 180); }
QLabel#labelPreviewS, QLabel#labelPreviewM, QLabel#labelPreviewL { background: transparent; }
QPushButton#pushButtonConfirm { color: white; background: #02C7FE; border-radius: 4px; min-height: 32px; }
QPushButton#pushButtonConfirm:disabled { color: rgb(155, 155, 155); background: rgb(222, 222, 222); }
QPushButton#pushButtonFile { color: white; background: rgb(0, 200, 255); border-radius: 4px; min-height: 32px; }
)";

// One text for three failures: writing the temporary file, uploading it and updating the profile.
QString uploadFailed()
{
    return QStringLiteral("上传文件失败！");
}
} // namespace

DialogSettingPhoto::DialogSettingPhoto(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogSettingPhoto>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setStyleSheet(QString::fromUtf8(kDialogSettingPhotoStyle));
    // The grid lines lie over the cutter.
    for (QLabel *line : {ui->label_11, ui->label_12, ui->label_14, ui->label_15}) {
        // As children of the cutter the lines use its coordinates. They ignore the mouse so that
        // dragging on a line still reaches the cutter.
        line->setParent(ui->widgetFile);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->raise();
    }
    // The lines split a 380 by 380 area into near thirds: 380 / 3 is 126.67, cut down to 126, and
    // twice that is 252.
    ui->label_11->setGeometry(0, 126, 380, 1);
    ui->label_12->setGeometry(0, 252, 380, 1);
    ui->label_14->setGeometry(126, 0, 1, 380);
    ui->label_15->setGeometry(252, 0, 1, 380);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->widgetFile, &WidgetPosterCut::signal_PosterSend, this,
            &DialogSettingPhoto::slot_widgetFile_PosterSend);
    SetupFramelessWindow(this, ui->widgetTop);
}

DialogSettingPhoto::~DialogSettingPhoto() = default;

void DialogSettingPhoto::on_pushButtonFile_clicked()
{
    HfileDialog picker(QStringLiteral("getOpenFileName"), QStringLiteral("选择图片文件"),
                       g_strHomePath, QStringLiteral("图片(*.png *.jpg *.jpeg)"));
    // Must come before exec(), which does not return until the picker has closed.
    CloseOnLoginElsewhere(&picker);
    picker.exec();
    const QString path = picker.m_Content;
    // Without a path the cutter and the remembered folder stay as they were.
    if (path.isEmpty())
        return;
    // Keeps the folder for the next picker, even when the picture is then refused:
    // "C:/pics/me.png" leaves "C:/pics".
    g_strHomePath = path.left(path.lastIndexOf(QLatin1Char('/')));
    if (ui->widgetFile->loadImage(ui->widgetFile->width(), ui->widgetFile->height(), path, false))
        ui->pushButtonFile->hide();
    else
        ReplyNotice::show(QStringLiteral("图片不符合要求！"));
}

void DialogSettingPhoto::on_pushButtonAdd_clicked()
{
    ui->widgetFile->zoomStep(true);
}

void DialogSettingPhoto::on_pushButtonDown_clicked()
{
    ui->widgetFile->zoomStep(false);
}

void DialogSettingPhoto::on_pushButtonCut_clicked()
{
    ui->widgetFile->sendCut();
}

// Empty because the constructor already connects this button to reject(). The slot's name makes
// setupUi connect it too, so code added here would run on the same click.
void DialogSettingPhoto::on_pushButtonClose_clicked()
{
}

void DialogSettingPhoto::slot_widgetFile_PosterSend(QPixmap pixmap)
{
    // An empty cut changes nothing: an earlier cut, its previews and the confirm button's state
    // are kept.
    if (pixmap.isNull())
        return;
    m_cutPicture = pixmap;
    drawLabelImage(ui->labelPreviewS, pixmap);
    drawLabelImage(ui->labelPreviewM, pixmap);
    drawLabelImage(ui->labelPreviewL, pixmap);
    ui->pushButtonConfirm->setEnabled(true);
    // Brings back the button that a successful load hid, so another picture can be picked after a
    // cut.
    ui->pushButtonFile->show();
}

void DialogSettingPhoto::drawLabelImage(QLabel *label, const QPixmap &pixmap)
{
    // Each preview is made from the full cut at its own label's size, not from another preview, so
    // no scaling loss adds up.
    label->setPixmap(CirclePicture(pixmap, label->size()));
}

void DialogSettingPhoto::on_pushButtonConfirm_clicked()
{
    if (m_cutPicture.isNull())
        return;
    // The aspect ratio is ignored so that the result has exactly the upload size; a 200 by 100 cut
    // would be squeezed to 80 by 80.
    const QPixmap upload = m_cutPicture.scaled(kUploadEdge, kUploadEdge, Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation);
    const QString folder = g_strAppDataPath + QStringLiteral("images/upload_tmp/");
    // QPixmap::save does not create folders, so saving would fail while this one is absent. An
    // existing folder is fine for mkpath.
    QDir().mkpath(folder);
    // The phone number names the file; one without a path separator only.
    const QString phone = QFileInfo(g_strPhone).fileName();
    // A g_strPhone of "12/34" gives "34.png" in this folder. The name is the same for each try of
    // one account, so a new try overwrites the last file.
    m_uploadPath = QStringLiteral("%1%2.png").arg(folder, phone);
    if (!upload.save(m_uploadPath, "PNG")) {
        ReplyNotice::show(uploadFailed());
        return;
    }
    auto *manager = new NAManager;
    // Connected before the upload starts, so that the reply finds its slot.
    connect(manager, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished), this,
            &DialogSettingPhoto::slot_upload_file_reply);
    manager->UploadPng(PlatformApi::uploadUrl(), m_uploadPath, nullptr);
}

void DialogSettingPhoto::slot_upload_file_reply(QJsonObject obj, void *)
{
    // A failed upload leaves the dialog open with the cut still held, so confirming again repeats
    // the whole step.
    if (ReplyNotice::showFailure(obj, uploadFailed()))
        return;
    // The upload by itself does not touch the profile; this second request enters the uploaded
    // file's name there.
    AccountRequest::updateUser(g_nUserId, {{"headimg", obj.value("filename").toString()}})
        .send(this, &DialogSettingPhoto::slot_request_submit_photo_reply_finished);
}

void DialogSettingPhoto::slot_request_submit_photo_reply_finished(QJsonObject obj, void *)
{
    // Unlike a failed upload, a failed profile update ends the dialog, so the temporary file is
    // removed here.
    if (ReplyNotice::showFailure(obj, uploadFailed())) {
        QFile::remove(m_uploadPath);
        reject();
        return;
    }
    // A reply without a text headimg still counts as success, but g_strHeadImg then keeps its
    // former value.
    const QJsonValue headImg = obj.value("body").toObject().value("headimg");
    if (headImg.isString())
        storeHeadPicture(headImg.toString());
    accept();
}

// The new picture becomes the cached head picture; an existing cache file is kept. A
// name that would leave the cache keeps the picture held, so nothing is read or
// written outside it.
void DialogSettingPhoto::storeHeadPicture(const QString &headImg)
{
    const QString cacheFile = CachePath::prepare(g_strAppDataPath + QStringLiteral("images"), headImg);
    if (cacheFile.isEmpty()) {
        qWarning() << "DialogSettingPhoto:head picture path refused";
    } else {
        g_strHeadImg = headImg;
        // QFile::copy does not overwrite; it fails when the target exists, which is what keeps an
        // existing cache file.
        QFile::copy(m_uploadPath, cacheFile);
    }
    // Has to follow the copy, which reads this file; it runs for a refused name as well.
    QFile::remove(m_uploadPath);
}

void DialogSettingPhoto::slot_SelfLogin()
{
    reject();
}
