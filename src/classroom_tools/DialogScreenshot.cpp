/*
 * Builds the selection form and hands its widgets, window flags and translucent grey style to
 * ScreenshotSelection through attachForm; setupUi has to run first, because it creates the widgets
 * that the list names.
 */
#include "classroom_tools/DialogScreenshot.h"

#include "ui_DialogScreenshot.h"

#include "core/OutsideText.h"

DialogScreenshot::DialogScreenshot(QWidget *parent)
    : ScreenshotSelection(parent)
    , ui(std::make_unique<Ui::DialogScreenshot>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    attachForm({ui->WidgetMain, ui->LabelCut, ui->WidgetOperate, ui->CBoxShare, ui->CBoxSave, ui->PButtonCancel,
                ui->PButtonOk, ui->labelResolution},
               Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint,
               QStringLiteral("QDialog\n{\nbackground-color: rgb(200, 200, 200,100);\n}"));
}

DialogScreenshot::~DialogScreenshot() = default;
