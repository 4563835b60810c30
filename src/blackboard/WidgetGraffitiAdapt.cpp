/*
 * Draws the board's picture fitted to the surface and brings this member's own pictures to the
 * class. Local files, screenshots and cloud pictures enter by separate slots and meet in
 * uploadShared, whose completion slot loads the uploaded file and shows it. Sharing is reported as
 * busy before a transfer and as ended on success and failure alike, so a new exit path must keep
 * that pair. The room hears of a shared picture after its upload has succeeded.
 */
#include "blackboard/WidgetGraffitiAdapt.h"

#include "ui_WidgetGraffitiAdapt.h"

#include "blackboard/BoardFiles.h"
#include "blackboard/BoardGeometry.h"
#include "blackboard/GraffitiPictureLoader.h"
#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/ReplyNotice.h"
#include "core/UploadZt.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr int kShareUploadTimeoutMs = 5000;

// The suffix a copy of a local file keeps: a plain short one, else none (the loader then
// names PNG and JPEG content).
QString copySuffix(const QString &path)
{
    // The text after the last dot counts: "photo.jpg" keeps "jpg", while "notes.backup" keeps
    // nothing because six letters are too many.
    const QString suffix = QFileInfo(path).suffix();
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
    return plain.match(suffix).hasMatch() ? suffix : QString();
}

} // namespace

WidgetGraffitiAdapt::WidgetGraffitiAdapt(QWidget *parent)
    : GraffitiSurface(parent), ui(std::make_unique<Ui::WidgetGraffitiAdapt>())
{
    ui->setupUi(this);
    setWordsEditor(ui->TEditWords);
}

WidgetGraffitiAdapt::~WidgetGraffitiAdapt() = default;

// The cause decides what follows the drawing. A rotation emits nothing here, a take-over just
// brings the surface forward, and a scale switch or a shared picture is also announced to the
// room.
void WidgetGraffitiAdapt::showPicture(PictureCause cause)
{
    // The turn comes before the fitting because a quarter turn swaps the sides: an 800 by 400
    // picture turned by 90 degrees must be fitted as 400 by 800. Starting from m_Picture each time
    // keeps scaling losses from adding up.
    const QPixmap turned = rotated(m_Picture, m_RotateAngle);
    const QSize shown = BoardGeometry::fitSize(turned.size(), size());
    m_ShowPicture = turned.isNull() ? QPixmap()
                                    : turned.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    clearAfterPicture();
    const bool isOwnSize = !m_Picture.isNull() && m_Picture.size() == shown;
    switch (cause) {
    case PictureCause::Rotation:
        break;
    case PictureCause::TakeOver:
        emit signal_WGA_show();
        break;
    case PictureCause::ScaleSwitch:
        emit signal_WGA_show();
        send(BoardMessage::displayMode(g_nUserId, false));
        break;
    case PictureCause::Picture:
        emit signal_WGA_show();
        emit signal_PictureIfCanNotOriginal(isOwnSize);
        break;
    case PictureCause::Page:
        emit signal_WGA_show();
        emit signal_TeachingPlanComplete(isOwnSize, true);
        break;
    case PictureCause::SharedPicture: {
        emit signal_WGA_show();
        BoardMessage::Shown shared;
        shared.fileType = BoardMessage::ShowsPicture;
        shared.fileName = m_FileName;
        shared.uploaderUserId = g_nUserId;
        send(BoardMessage::showPicture(g_nUserId, shared));
        emit signal_PictureIfCanNotOriginal(isOwnSize);
        break;
    }
    }
}

// Gives the position as fractions of the surface, so boards of different sizes can place the same
// point: (400, 150) on an 800 by 600 surface gives (0.5, 0.25). Outside the canvas it returns
// false and leaves the point untouched.
bool WidgetGraffitiAdapt::laserPointAt(QPoint position, QPointF &point) const
{
    if (!BoardGeometry::isInsideCanvas(position, size()))
        return false;
    point = QPointF(float(position.x()) / float(width()), float(position.y()) / float(height()));
    return true;
}

void WidgetGraffitiAdapt::slot_PButtonSharePicture_clicked(QString PictureName)
{
    // The division drops the remainder, so a file is refused from exactly kMaxSharedKiB upwards. A
    // missing file counts as size 0, passes here and is caught by the load below.
    if (QFileInfo(PictureName).size() / 1024 >= BoardGeometry::kMaxSharedKiB) {
        ReplyNotice::show(QStringLiteral("图片过大！"));
        return;
    }
    const QPixmap picture = BoardFiles::loadPicture(PictureName);
    const QString copy = picture.isNull() ? QString() : sharedCopy(PictureName, picture);
    if (copy.isEmpty()) {
        ReplyNotice::show(QStringLiteral("图片加载失败！"));
        return;
    }
    // Reported once the copy exists, so the early returns above have no busy state to undo.
    emit signal_WGA_sp_GraffitiOperateIfEnable(false);
    uploadShared(copy);
}

QString WidgetGraffitiAdapt::sharedCopy(const QString &path, const QPixmap &picture)
{
    const QString folder = BoardFiles::tempFolder();
    if (!QDir().mkpath(folder))
        return QString();
    const QSize shared = BoardGeometry::sharedPictureSize(picture.size());
    // A picture that must shrink is written anew as PNG; one already within the limits is copied
    // byte for byte and keeps its format.
    if (shared != picture.size()) {
        const QString reduced = folder + BoardFiles::uniqueName(QStringLiteral("png"));
        const QPixmap smaller = picture.scaled(shared, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return smaller.save(reduced, "PNG") ? reduced : QString();
    }
    const QString copy = folder + BoardFiles::uniqueName(copySuffix(path));
    // The path the loader returns is the one to upload, since it may differ from the copy's first
    // name.
    return QFile::copy(path, copy) ? GraffitiPictureLoader(copy) : QString();
}

void WidgetGraffitiAdapt::uploadShared(const QString &path)
{
    // Each share gets its own UploadZt, which slot_uz_sp_UploadComplete deletes.
    auto *uz = new UploadZt(unsigned(g_nRoomId), path, this, kShareUploadTimeoutMs);
    connect(uz, &UploadZt::signal_UploadComplete, this, &WidgetGraffitiAdapt::slot_uz_sp_UploadComplete);
}

void WidgetGraffitiAdapt::slot_Screenshot(QString PPath)
{
    emit signal_WGA_sp_GraffitiOperateIfEnable(false);
    uploadShared(PPath);
}

void WidgetGraffitiAdapt::slot_CloudPicture(QString fn)
{
    // One busy report covers both the download and the upload that follows. It ends in
    // slot_CloudPicture_reply when no picture arrives, otherwise when the upload completes.
    emit signal_WGA_sp_GraffitiOperateIfEnable(false);
    auto *request = new NAManager;
    connect(request, QOverload<QPixmap, void *>::of(&NAManager::signal_reply_finished), this,
            &WidgetGraffitiAdapt::slot_CloudPicture_reply);
    request->Request(fn, QString(), NAManager::ModeGet, nullptr, QString());
}

void WidgetGraffitiAdapt::slot_CloudPicture_reply(QPixmap pixmap, void *)
{
    if (pixmap.isNull()) {
        emit signal_WGA_sp_GraffitiOperateIfEnable(true);
        return;
    }
    const QString folder = BoardFiles::tempFolder();
    const QString path = folder + BoardFiles::uniqueName(QStringLiteral("png"));
    QDir().mkpath(folder);
    // A file that was not written makes the upload fail, which is reported there.
    pixmap.save(path, "PNG");
    uploadShared(path);
}

void WidgetGraffitiAdapt::slot_uz_sp_UploadComplete(UploadZt *uz, bool bl)
{
    logCompletion("slot_uz_sp_UploadComplete", uz->m_UploadFileName, bl);
    emit signal_WGA_sp_GraffitiOperateIfEnable(true);
    // The path is copied out first because the upload object that holds it is deleted next.
    const QString path = uz->m_UploadFileName;
    delete uz;
    if (!bl) {
        ReplyNotice::show(QStringLiteral("图片上传失败！"));
        return;
    }
    m_Picture = BoardFiles::loadPicture(path);
    if (m_Picture.isNull()) {
        ReplyNotice::show(QStringLiteral("图片显示失败！"));
        return;
    }
    // These fields must be set before showPicture, which announces m_FileName. The name is the
    // file's own without its folder.
    m_RotateAngle = 0;
    m_FileName = QFileInfo(path).fileName();
    m_FileUploaderUserId = g_nUserId;
    showPicture(PictureCause::SharedPicture);
}
