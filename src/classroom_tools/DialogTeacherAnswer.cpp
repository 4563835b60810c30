#include "DialogTeacherAnswer.h"

DialogTeacherAnswer::DialogTeacherAnswer(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    hide();
}
