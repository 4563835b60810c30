#pragma once

#include "SubLengthText.h"

#include <QPushButton>

// A push button of a list row that shortens its text to a width and shows the whole text
// as its tooltip when it had to shorten it.
class PushButtonSubLength : public QPushButton
{
    Q_OBJECT
public:
    explicit PushButtonSubLength(QWidget *parent = nullptr);

    void setElidedText(const QString &text, int widthLimit);

private:
    SubLengthText m_subLength;   // starts with the widget's width as the limit
};
