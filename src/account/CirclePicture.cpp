#include "CirclePicture.h"

#include "core/StoredPicture.h"

// The chat's head labels and the account windows clip head pictures the same way.
QPixmap CirclePicture(const QPixmap &picture, const QSize &size)
{
    return StoredPicture::circle(picture, size);
}
