/*
 * Cuts an over-long editor text at the cursor and sorts key presses into send, swallow or pass on.
 */
#include "ChatInput.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextEdit>

namespace ChatInput {

bool enforceLimit(QTextEdit *edit, int maxLength)
{
    QString text = edit->toPlainText();
    const int excess = text.length() - maxLength;
    if (excess <= 0)
        return false;
    // With a limit of 10, 12 units and the cursor at 7, units 5 and 6 go and the cursor lands at
    // 5. A cursor nearer the start than the excess cuts from 0.
    const int start = qMax(edit->textCursor().position() - excess, 0);
    text.remove(start, excess);
    edit->setPlainText(text);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(qMin(start, text.length()));
    edit->setTextCursor(cursor);
    return true;
}

KeyAction keyAction(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return KeyAction::None;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return)
        return KeyAction::Send;
    if (key->key() == Qt::Key_V && key->modifiers() == Qt::ControlModifier)
        return KeyAction::Swallow;
    return KeyAction::None;
}

} // namespace ChatInput
