#pragma once

#include <QString>

// The style of the small account dialogs: white body, black title bar, bordered edits
// and the blue submit button; `extra` adds the dialog's own rules.
QString AccountDialogStyle(const char *extra = "");
