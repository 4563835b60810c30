#pragma once

class HomeWindow;

// The end of every login: creates the home window as g_pHomePage, greets a new user
// (g_nNewUser 1) with the new-user notice first, whose "立即前往" opens the personal
// profile, and then shows the home window. Returns the window, or null when a login
// elsewhere closed it while the notice was open.
HomeWindow *OpenHomeWindow();
