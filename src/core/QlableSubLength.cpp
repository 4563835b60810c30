/*
 * Shortens a label's text through SubLengthText and offers the full text as an escaped tooltip.
 */
#include "QlableSubLength.h"

#include "OutsideText.h"

QlableSubLength::QlableSubLength(QWidget *parent) : QLabel(parent), m_subLength(font(), width()) {}

void QlableSubLength::setElidedText(const QString &text, int widthLimit)
{
    const QString shown = m_subLength.elide(text, widthLimit, font());
    setText(shown);
    // The empty tooltip clears one left by an earlier text that was shortened.
    setToolTip(shown == text ? QString() : OutsideText::toolTip(text));
}
