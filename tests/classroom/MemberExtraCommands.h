#pragma once

#include <QString>

// Commands that a program built from the member program adds to its own ("start",
// "report", ...): the member hands every line it does not know to this function. The
// member program itself links NoExtraCommands.cpp, which knows none.
bool runExtraCommand(const QString &command);
