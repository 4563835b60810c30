#pragma once

#include <QString>

// The style of the account dialogs: white body, black title bar where there is one,
// bordered edits, the blue submit button (registration's and reset's included) and the
// blue SMS-code buttons, each grey while disabled; `extra` adds the dialog's own rules,
// which win over these where they name the same things.
QString AccountDialogStyle(const QString &extra = QString());

// Extra rules for the forms without a title bar (registration, password reset): line
// edits drawn as a bottom line that turns blue while the field has the focus.
extern const char kAccountUnderlinedFields[];
