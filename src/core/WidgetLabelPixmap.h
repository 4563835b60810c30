#pragma once

#include <QWidget>

#include <memory>

class QPixmap;

namespace Ui {
class WidgetLabelPixmap;
}

// A widget wrapping one LabelPixmap (LPWidget) without margins, for layouts that want a
// plain widget in that place.
class WidgetLabelPixmap : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetLabelPixmap(QWidget *parent = nullptr);
    ~WidgetLabelPixmap() override;

    void setPicture(const QPixmap &picture);

private:
    std::unique_ptr<Ui::WidgetLabelPixmap> ui;
};
