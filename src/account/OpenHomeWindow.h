#pragma once

class HomeWindow;

// The end of every login: creates the home window as g_pHomePage, greets a new user
// with the new-user notice first, whose "立即前往" opens the personal profile, and then
// shows the home window. The login window greets by g_nNewUser of its login reply, the
// registration by `newUser` of its course list. Returns the window, or null when a
// login elsewhere closed it while the notice was open.
HomeWindow *OpenHomeWindow(bool isNewUser);
