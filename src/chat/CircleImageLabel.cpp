#include "CircleImageLabel.h"

#include "core/StoredPicture.h"

CircleImageLabel::CircleImageLabel(QWidget *parent)
    : NetworkImageLabel(parent)
{
}

void CircleImageLabel::setImage(QPixmap picture)
{
    if (picture.isNull())
        return;
    // The grey disc of the style sheet stood in for the picture until now.
    setStyleSheet(QString());
    setPixmap(StoredPicture::circle(picture, size()));
}
