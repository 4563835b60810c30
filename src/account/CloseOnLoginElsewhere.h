#pragma once

#include "core/ForOneLogin.h"
#include "core/LoginState.h"

// Connects the single-login watch to a modal window's slot_SelfLogin(), so that a login
// of the account elsewhere ends it. Before the first login there is no watch and
// nothing to connect.
template <typename Window>
void CloseOnLoginElsewhere(Window *window)
{
    if (g_pForOneLogin)
        QObject::connect(g_pForOneLogin, &ForOneLogin::signal_SelfLogin, window,
                         &Window::slot_SelfLogin);
}
