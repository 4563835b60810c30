#pragma once

#include "SubLengthText.h"

#include <QLabel>

// A label of a list row that shortens its text to a width and shows the whole text
// as its tooltip when it had to shorten it.
class QlableSubLength : public QLabel
{
    Q_OBJECT
public:
    explicit QlableSubLength(QWidget *parent = nullptr);

    void setElidedText(const QString &text, int widthLimit);

private:
    SubLengthText m_subLength;   // starts with the widget's width as the limit
};
