#include "clouddisk/CloudDialogFrame.h"

#include "core/FilterDrag.h"

#include <QAbstractButton>
#include <QDialog>

void prepareCloudDialog(QDialog &dialog, QAbstractButton *closeButton, QAbstractButton *cancelButton,
                        QWidget *dragBar)
{
    dialog.setWindowFlags(dialog.windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    dialog.setAttribute(Qt::WA_TranslucentBackground);
    QObject::connect(closeButton, &QAbstractButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(cancelButton, &QAbstractButton::clicked, &dialog, &QDialog::reject);
    if (dragBar)
        dragBar->installEventFilter(new FilterDrag(&dialog, nullptr));
}
