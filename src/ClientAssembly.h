#pragma once

// Where the client is put together. The ground floor, core, includes no subsystem: a
// subsystem that must reach a window above it goes through a door of core, and here each
// door gets the window behind it. main() calls install() before the first window opens;
// a test of a window that knocks on a door (a chat's classroom card) calls it first too.
// The process-wide answer-keypad driver g_pAceSdk is made here as well, during static
// initialisation.
class ClientAssembly
{
public:
    static void install();
};
