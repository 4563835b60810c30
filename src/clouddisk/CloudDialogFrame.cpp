/*
 * Gives a dialog the common cloud-disk frame and supplies a style sheet for its form, which finds
 * the widgets by object name.
 */
#include "clouddisk/CloudDialogFrame.h"

#include "core/FilterDrag.h"

#include <QAbstractButton>
#include <QDialog>

void prepareCloudDialog(QDialog &dialog, QAbstractButton *closeButton, QAbstractButton *cancelButton,
                        QWidget *dragBar)
{
    // Added to the flags the dialog already has, so its own are kept. Changing window flags hides
    // a visible widget, so this belongs before the dialog is shown.
    dialog.setWindowFlags(dialog.windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    dialog.setAttribute(Qt::WA_TranslucentBackground);
    // Both buttons end in reject(), so the caller of exec() gets the same result from either and
    // cannot tell them apart.
    QObject::connect(closeButton, &QAbstractButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(cancelButton, &QAbstractButton::clicked, &dialog, &QDialog::reject);
    if (dragBar)
        dragBar->installEventFilter(new FilterDrag(&dialog, nullptr));
}

QString cloudFormDialogStyle()
{
    // Most rules match by object name, so a renamed widget loses its look without an error. The
    // confirm button's :disabled rule is more specific than its plain one and therefore wins while
    // it is disabled.
    return QStringLiteral(R"(
QWidget#widgetTop { background: #333333; border-top-left-radius: 10px; border-top-right-radius: 10px; }
QLabel#LabelTitle { color: white; font: 12pt "黑体"; }
QPushButton#pushButtonClose { color: white; font: bold 16pt "宋体"; border: none; background: transparent; }
QWidget#widgetBody { background: white; }
QWidget#widgetBottom { background: white; border-bottom-left-radius: 10px; border-bottom-right-radius: 10px; }
QLineEdit, QPlainTextEdit { border: 1px solid rgb(221, 221, 221); border-radius: 2px; }
QPushButton#pushButtonConfirm { color: white; background: #02C7FE; border-radius: 4px; font: 18px "黑体"; }
QPushButton#pushButtonConfirm:disabled, QPushButton#pushButtonCancel { color: white; background: #666666; border-radius: 4px; font: 18px "黑体"; }
)");
}
