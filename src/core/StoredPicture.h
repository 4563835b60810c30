#pragma once

#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

// A picture stored on the upload server, kept in the "images" folder of the data folder
// once fetched. fetch() answers with signal_picture: at once from the cached file, or
// after the download (nothing when it failed). A downloaded picture is saved to the
// cache under the name it was fetched for before it is handed on, so the next row of
// the same picture reads the file; only the latest fetch is handed on, so a slow
// download never replaces the picture of a later one.
class StoredPicture : public QObject
{
    Q_OBJECT
public:
    explicit StoredPicture(QObject *parent = nullptr);

    // "/" is put in front of a path that holds none; the cache file is
    // g_strAppDataPath + "images" + that path, empty when the path would leave it.
    static QString normalisedPath(const QString &storedPath);
    static QString cachePath(const QString &storedPath);

    void fetch(const QString &storedPath);

    // The picture scaled into `size` (aspect ratio ignored) and clipped to the ellipse
    // filling it; transparent outside. A null picture gives a transparent one.
    static QPixmap circle(const QPixmap &picture, const QSize &size);

signals:
    void signal_picture(QPixmap picture);

private:
    void downloaded(const QPixmap &picture, const QString &cachePath, int fetchNumber);

    int m_fetchNumber = 0;   // of the latest fetch
};
