#include "WidgetLabelPixmap.h"

#include "ui_WidgetLabelPixmap.h"

WidgetLabelPixmap::WidgetLabelPixmap(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetLabelPixmap>())
{
    ui->setupUi(this);
}

WidgetLabelPixmap::~WidgetLabelPixmap() = default;

void WidgetLabelPixmap::setPicture(const QPixmap &picture)
{
    ui->LPWidget->setPicture(picture);
}
