/*
 * Shows server pictures in a label, by two separate routes that both end in setImage(). Chat
 * pictures are read from their local file or downloaded to it first. Pictures addressed by path
 * come from the data centre's cache, or else through a StoredPicture whose answer slot_GetImage()
 * shows and caches.
 */
#include "NetworkImageLabel.h"

#include "chat/ChatFilePath.h"
#include "core/DataCenter.h"
#include "core/DownloadZt.h"
#include "core/StoredPicture.h"
#include "core/OutsidePicture.h"

#include <QFileInfo>

NetworkImageLabel::NetworkImageLabel(QWidget *parent)
    : QLabel(parent)
{
}

void NetworkImageLabel::setImage(QPixmap picture)
{
    if (picture.isNull() || picture.size() == size()) {
        setPixmap(picture);
        return;
    }
    setPixmap(picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void NetworkImageLabel::loadChatImage(int roomId, int senderId, const QString &fileName)
{
    const QString path = ChatFilePath::localPath(roomId, senderId, fileName);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)) {
        setImage(OutsidePicture::fromFile(path));
        return;
    }
    // An empty result means there is no place to download to, so no transfer is started.
    if (ChatFilePath::prepare(roomId, senderId, fileName).isEmpty())
        return;
    auto *download = new DownloadZt(static_cast<unsigned>(roomId), static_cast<unsigned>(senderId), path, this);
    connect(download, &DownloadZt::signal_DownloadComplete, this, &NetworkImageLabel::slot_dz_DownloadComplete);
}

void NetworkImageLabel::slot_dz_DownloadComplete(DownloadZt *transfer, bool ok)
{
    // The file is checked again on disk, and its path is taken from the transfer that finished.
    if (ok && transfer && QFileInfo::exists(transfer->m_DownloadFileName))
        setImage(OutsidePicture::fromFile(transfer->m_DownloadFileName));
}

void NetworkImageLabel::setImageUrl(const QString &path)
{
    DataCenter *cache = DataCenter::instance();
    if (cache->hasImage(path)) {
        setImage(cache->image(path));
        return;
    }
    // Must be set before fetch(): a file already on disk is answered inside that call, and
    // slot_GetImage() uses this path as the cache key.
    m_serverPath = path;
    if (!m_stored) {
        // The stored-picture helper reads the "images" cache file or fetches and saves
        // it; it answers at once for a cached file.
        m_stored = new StoredPicture(this);
        // Connected once, together with the creation; connecting on each call would deliver every
        // picture several times.
        connect(m_stored, &StoredPicture::signal_picture, this,
                [this](QPixmap picture) { slot_GetImage(picture, nullptr); });
    }
    m_stored->fetch(path);
}

void NetworkImageLabel::slot_GetImage(QPixmap picture, void *)
{
    if (picture.isNull())
        return;
    setImage(picture);
    // The unscaled picture is cached, so a label of another size can stretch it from the original.
    DataCenter::instance()->cacheImage(m_serverPath, picture);
}
