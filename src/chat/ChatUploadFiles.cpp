/*
 * Prepares picture and voice files in the upload folder. A picture goes through stage first and
 * the staged path then goes to makeThumbnail, which takes its file name from it. Failures come
 * back as an empty path, so callers must check each result before using it.
 */
#include "ChatUploadFiles.h"

#include "chat/ChatFilePath.h"
#include "core/Clock.h"
#include "core/LoginState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace ChatUploadFiles {

namespace {

constexpr int kThumbnailWidth = 160;
constexpr int kThumbnailHeight = 90;

// "<folder><prefix><local time to the millisecond>[_n]<suffix>", a path no file has yet.
QString freshPath(const QString &folder, const QString &prefix, const QString &suffix)
{
    const QString stamped = prefix + Clock::now().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    QString name = stamped + suffix;
    // The clock may stand still (a test's, or two in one millisecond).
    for (int n = 1; QFileInfo::exists(folder + name); ++n)
        name = stamped + QStringLiteral("_%1").arg(n) + suffix;
    return folder + name;
}

} // namespace

QSize thumbnailSize(const QSize &picture)
{
    int width = picture.width();
    int height = picture.height();
    if (width > kThumbnailWidth) {
        // 400 × 300 first becomes 160 × 120, which is still too high, so the second step makes it
        // 120 × 90. That step starts from the original size, so the rounding of the first does not
        // carry over.
        height = height * kThumbnailWidth / width;
        width = kThumbnailWidth;
    }
    if (height > kThumbnailHeight && picture.height() > 0) {
        width = picture.width() * kThumbnailHeight / picture.height();
        height = kThumbnailHeight;
    }
    return {width, height};
}

QString folder()
{
    // The parts are joined directly, so the data path must end in a slash.
    const QString path = g_strAppDataPath + QStringLiteral("images/upload_tmp/");
    return QDir().mkpath(path) ? path : QString();
}

QString stage(const QString &picturePath)
{
    const QString target = folder();
    const QFileInfo info(picturePath);
    // A folder or a missing file is refused here, before a name is made.
    if (target.isEmpty() || !info.isFile())
        return QString();
    // Only the last suffix is split off: trip.day1.png keeps trip.day1 as its base. A name without
    // a suffix gets no trailing dot.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString staged = freshPath(target, info.completeBaseName() + QLatin1Char('_'), suffix);
    return QFile::copy(picturePath, staged) ? staged : QString();
}

QString voicePath()
{
    const QString target = folder();
    // Only the name is made, not the file, so a second call before recording starts may return the
    // same path.
    return target.isEmpty() ? QString() : freshPath(target, QStringLiteral("rec_voice_"), QStringLiteral(".wq"));
}

QString makeThumbnail(const QString &picturePath)
{
    const QString target = folder();
    const QImage picture(picturePath);
    if (target.isEmpty() || picture.isNull())
        return QString();
    const QString path = target + ChatFilePath::thumbnailName(QFileInfo(picturePath).fileName());
    const QImage reduced = picture.scaled(thumbnailSize(picture.size()), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The image format follows the suffix of the path, and one that Qt cannot write gives an empty
    // result.
    return reduced.save(path) ? path : QString();
}

} // namespace ChatUploadFiles
