#pragma once

#include <QString>

class QAbstractButton;
class QDialog;
class QWidget;

// The frame every cloud-disk dialog shares: frameless with a minimise button, a
// translucent background for its rounded corners, closed (rejected) by its close and
// cancel buttons, and dragged by its title bar when it names one.
void prepareCloudDialog(QDialog &dialog, QAbstractButton *closeButton, QAbstractButton *cancelButton,
                        QWidget *dragBar);

// The style the form dialogs of the cloud disk share: a dark title bar `widgetTop` with
// `LabelTitle` and `pushButtonClose`, a white `widgetBody` and `widgetBottom` with the
// cyan `pushButtonConfirm` (grey while disabled) and the grey `pushButtonCancel`.
QString cloudFormDialogStyle();
