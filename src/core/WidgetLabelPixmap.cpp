/*
 * Builds the form and passes each picture straight on to its LPWidget, keeping no copy itself.
 */
#include "WidgetLabelPixmap.h"

#include "ui_WidgetLabelPixmap.h"

#include "OutsideText.h"

WidgetLabelPixmap::WidgetLabelPixmap(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetLabelPixmap>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
}

// Defined here because unique_ptr needs the complete Ui type to delete it.
WidgetLabelPixmap::~WidgetLabelPixmap() = default;

void WidgetLabelPixmap::setPicture(const QPixmap &picture)
{
    ui->LPWidget->setPicture(picture);
}
