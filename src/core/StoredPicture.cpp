/*
 * Delivers stored pictures from a disk cache, downloading those that are missing, and cuts
 * pictures into ellipses for display. fetch() maps the stored path to a cache file and either
 * emits that file's picture or starts a request whose reply ends in downloaded(). A counter raised
 * by each fetch() travels with the request and decides whether its picture is still wanted.
 */
#include "StoredPicture.h"

#include "core/CachePath.h"
#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/PlatformApi.h"
#include "core/OutsidePicture.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

StoredPicture::StoredPicture(QObject *parent)
    : QObject(parent)
{
}

QString StoredPicture::normalisedPath(const QString &storedPath)
{
    return storedPath.contains('/') ? storedPath : QStringLiteral("/") + storedPath;
}

QString StoredPicture::cachePath(const QString &storedPath)
{
    return CachePath::localPath(g_strAppDataPath + QStringLiteral("images"), normalisedPath(storedPath));
}

void StoredPicture::fetch(const QString &storedPath)
{
    // Raised before the early returns, so fetching an empty path also drops the picture of a
    // download still running.
    const int fetchNumber = ++m_fetchNumber;
    // No picture stored, or a path that would leave the cache folder: nothing to fetch.
    const QString path = storedPath.isEmpty() ? QString() : cachePath(storedPath);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)) {
        // Emitted before fetch() returns, so a receiver has to be connected before the call.
        emit signal_picture(OutsidePicture::fromFile(path));
        return;
    }
    auto *manager = new NAManager;
    // With `this` as the context object, a reply that comes after this object is destroyed calls
    // nothing.
    connect(manager, QOverload<QPixmap, void *>::of(&NAManager::signal_reply_finished), this,
            [this, path, fetchNumber](const QPixmap &picture, void *) {
                downloaded(picture, path, fetchNumber);
            });
    manager->Request(PlatformApi::storedFileUrl(normalisedPath(storedPath)), QString(),
                     NAManager::ModeGet, nullptr, QString());
}

void StoredPicture::downloaded(const QPixmap &picture, const QString &cachePath, int fetchNumber)
{
    if (picture.isNull())
        return;
    // An outdated download is cached too, since the file is right for its own path. With fetches 1
    // and 2 running, reply 1 is saved but only reply 2 is emitted.
    if (!QFileInfo::exists(cachePath)) {
        QDir().mkpath(QFileInfo(cachePath).absolutePath());
        picture.save(cachePath);
    }
    if (fetchNumber == m_fetchNumber)
        emit signal_picture(picture);
}

QPixmap StoredPicture::circle(const QPixmap &picture, const QSize &size)
{
    QPixmap round(size);
    round.fill(Qt::transparent);
    if (picture.isNull())
        return round;
    QPainter painter(&round);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(QRectF(QPointF(0, 0), size));
    painter.setClipPath(clip);
    painter.drawPixmap(round.rect(), picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return round;
}
