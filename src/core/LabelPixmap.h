#pragma once

#include <QLabel>

// A label that always shows a picture filling it: black for no picture, any other
// size stretched to the label. The classroom shows video frames in it.
class LabelPixmap : public QLabel
{
    Q_OBJECT
public:
    explicit LabelPixmap(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
};
