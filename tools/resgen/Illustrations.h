#pragma once

#include <QImage>
#include <QString>

// Flat pictures of the client, drawn with QPainter.
QImage welcomeBanner(int number);            // 1 to 5, 640 × 360
QImage welcomeDot(bool isChecked);           // 14 × 14
QImage programIcon(int size);                // square
QImage defaultHeadPicture();                 // 120 × 120
QImage loginBackground();                    // 350 × 488
QImage checkBox(bool isChecked);             // 16 × 16, the course rows' check boxes
