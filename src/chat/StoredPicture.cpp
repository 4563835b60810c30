/*
 * Turns a stored server path into a picture and reports it through signal_picture. fetch() answers
 * from the cache file when there is one, otherwise it starts a download that slot_downloaded()
 * saves and reports. The two share m_cachePath, which names the file of the latest fetch. circle()
 * is independent of this and only draws.
 */
#include "StoredPicture.h"

#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/PlatformApi.h"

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
    // A bare name gets a leading slash: "a.png" ends up as "images/a.png" below g_strAppDataPath.
    return storedPath.contains('/') ? storedPath : QStringLiteral("/") + storedPath;
}

QString StoredPicture::cachePath(const QString &storedPath)
{
    return g_strAppDataPath + QStringLiteral("images") + normalisedPath(storedPath);
}

void StoredPicture::fetch(const QString &storedPath)
{
    m_cachePath = cachePath(storedPath);
    // No picture stored; and a server path must not climb out of the cache folder.
    if (storedPath.isEmpty() || storedPath.contains(QLatin1String(".."))) {
        // With the path cleared, slot_downloaded() also drops an answer still on its way from an
        // earlier fetch.
        m_cachePath.clear();
        return;
    }
    if (QFileInfo::exists(m_cachePath)) {
        // Emitted before fetch() returns, so receivers must be connected before they call it.
        emit signal_picture(QPixmap(m_cachePath));
        return;
    }
    auto *manager = new NAManager;
    connect(manager, QOverload<QPixmap, void *>::of(&NAManager::signal_reply_finished), this,
            &StoredPicture::slot_downloaded);
    manager->Request(PlatformApi::storedFileUrl(normalisedPath(storedPath)), QString(),
                     NAManager::ModeGet, nullptr, QString());
}

void StoredPicture::slot_downloaded(QPixmap picture, void *)
{
    if (picture.isNull() || m_cachePath.isEmpty())
        return;
    if (!QFileInfo::exists(m_cachePath)) {
        // save() doesn't create folders, so the path up to the last slash is made first.
        QDir().mkpath(m_cachePath.left(m_cachePath.lastIndexOf('/')));
        picture.save(m_cachePath);
    }
    emit signal_picture(picture);
}

QPixmap StoredPicture::circle(const QPixmap &picture, const QSize &size)
{
    QPixmap round(size);
    // A new QPixmap has undefined content; the fill keeps the corners outside the ellipse clear,
    // and gives a blank picture for null input.
    round.fill(Qt::transparent);
    if (picture.isNull())
        return round;
    QPainter painter(&round);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(QRectF(QPointF(0, 0), size));
    // The clip follows the given size: 40 × 40 gives a circle, 40 × 20 a flat ellipse.
    painter.setClipPath(clip);
    painter.drawPixmap(round.rect(), picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return round;
}
