#pragma once

#include <QLabel>

// The label class of the phone-number column of user-search rows; it behaves as a
// plain label.
class QLabelRepalcePhone : public QLabel
{
    Q_OBJECT
public:
    explicit QLabelRepalcePhone(QWidget *parent = nullptr);
};
