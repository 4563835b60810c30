/*
 * Only passes the parent on; subclasses supply the window's behaviour.
 */
#include "HomeWindow.h"

HomeWindow::HomeWindow(QWidget *parent)
    : QDialog(parent)
{
}

HomeWindow::~HomeWindow() = default;
