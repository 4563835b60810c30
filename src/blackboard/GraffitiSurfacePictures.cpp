// Pictures, document pages and words pictures that board messages name: found in the
// room's folder of their uploader or fetched from the file server first.
#include "blackboard/GraffitiSurface.h"

#include "blackboard/BoardFiles.h"
#include "blackboard/GraffitiPictureLoader.h"
#include "core/DownloadZt.h"
#include "core/LoginState.h"
#include "core/ReplyNotice.h"
#include "core/RoomMessage.h"
#include "core/UploadZt.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

QString folderOf(int uploaderUserId)
{
    const QString folder = BoardFiles::roomFolder(uploaderUserId);
    QDir().mkpath(folder);
    return folder;
}

} // namespace

void GraffitiSurface::logCompletion(const char *slot, const QString &fileName, bool bl) const
{
    qDebug().noquote() << QStringLiteral("%1::%2:file=%3:bl=%4")
                              .arg(QLatin1String(metaObject()->className()), QLatin1String(slot), fileName)
                              .arg(bl);
}

void GraffitiSurface::noticeFailure(const QString &text)
{
    // Shown after the message has been applied: a modal box inside the pump's tick would
    // run further ticks, and the messages behind this one, from within it.
    QTimer::singleShot(0, this, [text] { ReplyNotice::show(text); });
}

void GraffitiSurface::McuJson_72_2(const QJsonObject &obj)
{
    showNamedPicture(obj, PictureCause::Picture);
}

void GraffitiSurface::McuJson_72_3(const QJsonObject &obj)
{
    showNamedPicture(obj, PictureCause::Page);
}

void GraffitiSurface::showNamedPicture(const QJsonObject &obj, PictureCause cause)
{
    const BoardMessage::Shown shown = BoardMessage::readShown(obj);
    m_FileUploaderUserId = shown.uploaderUserId;
    // A name that is not bare would reach beyond the uploader's folder: it is no picture.
    if (shown.fileName.isEmpty()) {
        m_Picture = QPixmap();
        m_FileName.clear();
        noticeFailure(QStringLiteral("图片加载失败！"));
        return;
    }
    m_FileName = shown.pictureFileName();
    const QString path = folderOf(m_FileUploaderUserId) + m_FileName;
    if (QFileInfo::exists(path)) {
        takePicture(path, cause);
        return;
    }
    reportPictureTransfer(false);
    emit signal_TimerMcuJson_StartStop(false);
    ++m_Downloads;
    auto *dz = new DownloadZt(unsigned(g_nRoomId), unsigned(m_FileUploaderUserId), path, this);
    dz->m_JsonMsg = obj;
    connect(dz, &DownloadZt::signal_DownloadComplete, this,
            cause == PictureCause::Page ? &GraffitiSurface::slot_72_3_DownloadComplete
                                        : &GraffitiSurface::slot_72_2_DownloadComplete);
}

void GraffitiSurface::takePicture(const QString &path, PictureCause cause)
{
    m_Picture = BoardFiles::loadPicture(path);
    if (m_Picture.isNull()) {
        noticeFailure(QStringLiteral("图片加载失败！"));
        return;
    }
    showPicture(cause);
}

void GraffitiSurface::slot_72_2_DownloadComplete(DownloadZt *dz, bool bl)
{
    logCompletion("slot_72_2_DownloadComplete", dz->m_DownloadFileName, bl);
    finishPictureDownload(dz, bl, PictureCause::Picture);
}

void GraffitiSurface::slot_72_3_DownloadComplete(DownloadZt *dz, bool bl)
{
    logCompletion("slot_72_3_DownloadComplete", dz->m_DownloadFileName, bl);
    finishPictureDownload(dz, bl, PictureCause::Page);
}

void GraffitiSurface::finishPictureDownload(DownloadZt *dz, bool bl, PictureCause cause)
{
    --m_Downloads;
    reportPictureTransfer(true);
    emit signal_TimerMcuJson_StartStop(true);
    const QString path = dz->m_DownloadFileName;
    delete dz;
    if (!bl) {
        noticeFailure(QStringLiteral("图片下载失败！"));
        return;
    }
    // The file's name is made to agree with its content; the board keeps the name it was
    // asked by, so a later message naming it fetches it again.
    takePicture(GraffitiPictureLoader(path), cause);
}

void GraffitiSurface::showWordsPicture(const QJsonObject &obj)
{
    const BoardMessage::Words words = BoardMessage::readWords(obj);
    if (words.fileName.isEmpty()) {
        noticeFailure(QStringLiteral("文字图展示失败！"));
        return;
    }
    const QString path = folderOf(words.uploaderUserId) + words.fileName;
    if (QFileInfo::exists(path)) {
        const QPixmap picture = BoardFiles::loadPicture(path);
        if (picture.isNull())
            noticeFailure(QStringLiteral("文字图展示失败！"));
        else
            placeWords(words, picture, path);
        return;
    }
    reportWordsTransfer(false);
    emit signal_TimerMcuJson_StartStop(false);
    ++m_Downloads;
    auto *dz = new DownloadZt(unsigned(g_nRoomId), unsigned(words.uploaderUserId), path, this);
    dz->m_JsonMsg = obj;
    connect(dz, &DownloadZt::signal_DownloadComplete, this, &GraffitiSurface::slot_100_4_DownloadComplete);
}

void GraffitiSurface::slot_100_4_DownloadComplete(DownloadZt *dz, bool bl)
{
    logCompletion("slot_100_4_DownloadComplete", dz->m_DownloadFileName, bl);
    --m_Downloads;
    reportWordsTransfer(true);
    emit signal_TimerMcuJson_StartStop(true);
    const QString path = dz->m_DownloadFileName;
    const BoardMessage::Words words = BoardMessage::readWords(dz->m_JsonMsg);
    delete dz;
    if (!bl) {
        noticeFailure(QStringLiteral("文字图下载失败！"));
        return;
    }
    const QPixmap picture = BoardFiles::loadPicture(path);
    if (picture.isNull()) {
        noticeFailure(QStringLiteral("文字图展示失败！"));
        return;
    }
    placeWords(words, picture, path);
}

void GraffitiSurface::placeWords(const BoardMessage::Words &words, const QPixmap &picture, const QString &path)
{
    // A peer's words picture many times the board would cover it and cost memory.
    if (!BoardMessage::isPlaceableWordsSize(words.size))
        return;
    const QSize scaled(BoardMessage::pixels(float(words.size.width()), width()),
                       BoardMessage::pixels(float(words.size.height()), height()));
    // A shape of its own: the words arrive whenever their transfer ends, also in the middle
    // of a stroke, which must go on untouched.
    GraffitiShape shape;
    shape.points.append(words.topLeft);
    shape.shapeType = GraffitiShape::Words;
    shape.fileUploaderUserId = words.uploaderUserId;
    shape.pixmap = picture.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    shape.fileName = QFileInfo(path).fileName();
    appendShape(shape);
}

void GraffitiSurface::slot_uz_wo_UploadComplete(UploadZt *uz, bool bl)
{
    logCompletion("slot_uz_wo_UploadComplete", uz->m_UploadFileName, bl);
    reportWordsTransfer(true);
    const GraffitiShape shape = m_WordsUploads.take(uz);
    const QString path = uz->m_UploadFileName;
    delete uz;
    if (!bl) {
        noticeFailure(QStringLiteral("文字图片上传失败！"));
        return;
    }
    // The file went to the server; should it not read back here, the picture the words
    // were rendered into is the same.
    const QPixmap loaded = BoardFiles::loadPicture(path);
    const QPixmap picture = loaded.isNull() ? shape.pixmap : loaded;
    if (shape.points.isEmpty() || picture.isNull() || width() <= 0 || height() <= 0)
        return;
    BoardMessage::Words words;
    words.fileName = QFileInfo(path).fileName();
    words.topLeft = shape.points.first();
    words.size = QSizeF(float(picture.width()) / float(width()), float(picture.height()) / float(height()));
    words.uploaderUserId = g_nUserId;
    const QJsonObject message = BoardMessage::wordsPicture(g_nUserId, words);
    // Placed from the values every receiver reads, so all boards draw the same pixels.
    placeWords(BoardMessage::readWords(message), picture, path);
    send(message);
}
