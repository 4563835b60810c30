#pragma once

#include <QPixmap>
#include <QSize>

// `picture` scaled into a transparent square of `size`, clipped to the inscribed
// ellipse: how the account windows show head photos and their previews.
QPixmap CirclePicture(const QPixmap &picture, const QSize &size);
