#pragma once

class QEvent;
class QTextEdit;

// The editor rules both chat views share.
namespace ChatInput {

// Keeps the text within `maxLength` UTF-16 units by dropping the units just typed or
// inserted before the cursor, and leaves the cursor where they began. True when it cut.
bool enforceLimit(QTextEdit *edit, int maxLength);

enum class KeyAction { None, Send, Swallow };

// Return of the main keyboard (with any modifiers) sends; Ctrl+V with only Control held
// is swallowed, so nothing is pasted; the keypad's Enter and every other key go on.
KeyAction keyAction(const QEvent *event);

} // namespace ChatInput
