#include "AccountDialogStyle.h"

namespace {
const char kStyle[] = R"(
QWidget#widgetBack { background: white; }
QWidget#widgetTop { background: black; }
QLabel#LabelTitle, QPushButton#pushButtonClose { color: white; border: none; }
QLineEdit { border: 1px solid #EAEAEA; min-height: 32px; }
QPushButton#pushButtonSubmit { color: white; background: #02C7FE; border-radius: 4px; min-height: 34px; }
QPushButton#pushButtonSubmit:disabled { color: rgb(155, 155, 155); background: rgb(222, 222, 222); }
)";
} // namespace

QString AccountDialogStyle(const char *extra)
{
    return QString::fromUtf8(kStyle) + QString::fromUtf8(extra);
}
