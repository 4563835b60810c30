#pragma once

#include "chat/NetworkImageLabel.h"

// A network picture clipped to the disc inscribed in the label; transparent outside it.
// Head pictures of chat rows, friend rows, member rows and profile cards.
class CircleImageLabel : public NetworkImageLabel
{
    Q_OBJECT
public:
    explicit CircleImageLabel(QWidget *parent = nullptr);

    void setImage(QPixmap picture) override;
};
