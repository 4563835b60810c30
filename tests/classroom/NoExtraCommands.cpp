/*
 * Knows no extra command: every line is answered with false.
 */
#include "MemberExtraCommands.h"

bool runExtraCommand(const QString &)
{
    return false;
}
