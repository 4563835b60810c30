#include "DialogMoveInOut.h"

DialogMoveInOut::DialogMoveInOut(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("指入课程"));
}

void DialogMoveInOut::setCourse(int ciId)
{
    m_nCourseId = ciId > 0 ? ciId : -1;
}

void DialogMoveInOut::slot_SelfLogin()
{
    reject();
}
