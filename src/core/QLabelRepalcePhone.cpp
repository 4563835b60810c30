/*
 * Hands the parent on to QLabel and adds nothing to it.
 */
#include "QLabelRepalcePhone.h"

QLabelRepalcePhone::QLabelRepalcePhone(QWidget *parent) : QLabel(parent) {}
