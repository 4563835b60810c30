#include "LabelPixmap.h"

LabelPixmap::LabelPixmap(QWidget *parent) : QLabel(parent)
{
    setPicture(QPixmap());
}

void LabelPixmap::setPicture(const QPixmap &picture)
{
    if (picture.isNull()) {
        QPixmap black(size());
        black.fill(Qt::black);
        setPixmap(black);
    } else if (picture.size() == size()) {
        setPixmap(picture);
    } else {
        // Frames come many times a second: the fast scaling keeps up, and the label's
        // shape wins over the picture's.
        setPixmap(picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
}
