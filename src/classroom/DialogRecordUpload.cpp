/*
 * Collects the description and price of a recording and passes them on by signal, without storing
 * anything itself. The caller sets the name first; the OK button then checks the description, and
 * only an accepted text is sent and ends the dialog. Close and cancel both reject it without
 * sending.
 */
#include "classroom/DialogRecordUpload.h"

#include "ui_DialogRecordUpload.h"

#include "classroom/RecordingRules.h"
#include "core/FilterDrag.h"
#include "core/OutsideText.h"
#include "core/ReplyNotice.h"

#include <QDebug>

namespace {

const char *const kDialogRecordUploadStyle = R"(
QWidget#widget { border-image: url(:/res/record_upload/录像上传背景.png); border-radius: 10px; background: white; }
QTextEdit#TEditDescribe { border: 1px solid rgb(111, 111, 111); background: white; color: rgb(88, 88, 88); }
QDoubleSpinBox#DSBoxPrice { background: transparent; border: 1px solid rgb(155, 155, 155); }
QPushButton#PButtonOk { font: 13pt "微软雅黑"; background: #02C7FE; color: white; border-radius: 3px; }
QPushButton#PButtonCancel { font: 13pt "微软雅黑"; background: rgb(200, 200, 200); color: rgb(100, 100, 100); border-radius: 3px; }
QPushButton#PButtonClose { font: bold 20pt "宋体"; color: white; border: none; background: transparent; }
)";

} // namespace

DialogRecordUpload::DialogRecordUpload(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogRecordUpload>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    // The frame flag is added to the existing flags so that the window remains a dialog. The
    // translucent background lets the rounded corners of the inner panel show what lies behind
    // them.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->widget->installEventFilter(new FilterDrag(this));
    applyStyle();
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->PButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->PButtonOk, &QPushButton::clicked, this, &DialogRecordUpload::slot_PButtonOk_clicked);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
DialogRecordUpload::~DialogRecordUpload() = default;

void DialogRecordUpload::applyStyle()
{
    setStyleSheet(QString::fromUtf8(kDialogRecordUploadStyle));
}

void DialogRecordUpload::setRecordName(const QString &name)
{
    ui->LabelName->setText(name);
}

void DialogRecordUpload::slot_PButtonOk_clicked()
{
    const QString describe = ui->TEditDescribe->toPlainText();
    const RecordingRules::DescribeProblem problem = RecordingRules::describeProblem(describe);
    // A refused description leaves the dialog open with the text and price untouched, so the user
    // can correct them and press OK again.
    if (problem != RecordingRules::DescribeProblem::None) {
        ReplyNotice::show(RecordingRules::problemText(problem));
        return;
    }
    qDebug() << "DialogRecordUpload::slot_PButtonOk_clicked";
    emit signal_SendDescribePrice(ui->LabelName->text(), describe, ui->DSBoxPrice->value());
    accept();
}
