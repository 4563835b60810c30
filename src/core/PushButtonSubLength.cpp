/*
 * Shortens a button's text through SubLengthText and offers the full text as an escaped tooltip.
 */
#include "PushButtonSubLength.h"

#include "OutsideText.h"

PushButtonSubLength::PushButtonSubLength(QWidget *parent) : QPushButton(parent), m_subLength(font(), width()) {}

void PushButtonSubLength::setElidedText(const QString &text, int widthLimit)
{
    const QString shown = m_subLength.elide(text, widthLimit, font());
    setText(shown);
    // The empty tooltip clears one left by an earlier text that was shortened.
    setToolTip(shown == text ? QString() : OutsideText::toolTip(text));
}
