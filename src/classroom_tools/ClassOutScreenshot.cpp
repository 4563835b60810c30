/*
 * Builds the screenshot form and hands its widgets, window flag and style sheet to the base class.
 */
#include "classroom_tools/ClassOutScreenshot.h"

#include "ui_ClassOutScreenshot.h"

#include "core/OutsideText.h"

ClassOutScreenshot::ClassOutScreenshot(QWidget *parent)
    : ScreenshotSelection(parent)
    , ui(std::make_unique<Ui::ClassOutScreenshot>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    // setupUi() has to run first, since it creates the widgets passed here.
    attachForm({ui->WidgetMain, ui->LabelCut, ui->WidgetOperate, ui->CBoxShare, ui->CBoxSave, ui->PButtonCancel,
                ui->PButtonOk, ui->labelResolution},
               Qt::FramelessWindowHint,
               QStringLiteral("QDialog#ClassOutScreenshot\n{\nbackground-color: rgb(200, 200, 200,100);\n}"));
}

// Defined here because deleting the form needs its complete type, which the header only declares.
ClassOutScreenshot::~ClassOutScreenshot() = default;

void ClassOutScreenshot::showShareBox()
{
    ui->CBoxShare->show();
}

void ClassOutScreenshot::hideShareBox()
{
    ui->CBoxShare->hide();
}
