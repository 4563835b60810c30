#pragma once

#include <QLabel>

class StoredPicture;

// A label showing a stored picture of the upload server clipped to a circle; grey until
// the picture arrives. A null picture keeps what the label shows.
class CircleImageLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CircleImageLabel(QWidget *parent = nullptr);

    void loadImage(const QString &storedPath);
    void setPicture(const QPixmap &picture);

private:
    StoredPicture *m_fetch;   // child
};
