#include "CircleImageLabel.h"

#include "chat/StoredPicture.h"

CircleImageLabel::CircleImageLabel(QWidget *parent)
    : QLabel(parent), m_fetch(new StoredPicture(this))
{
    connect(m_fetch, &StoredPicture::signal_picture, this, &CircleImageLabel::setPicture);
}

void CircleImageLabel::loadImage(const QString &storedPath)
{
    m_fetch->fetch(storedPath);
}

void CircleImageLabel::setPicture(const QPixmap &picture)
{
    if (picture.isNull())
        return;
    setStyleSheet(QString());
    setPixmap(StoredPicture::circle(picture, size()));
}
