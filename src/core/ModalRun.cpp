#include "core/ModalRun.h"

#include "core/ForOneLogin.h"
#include "core/LoginState.h"

#include <QDialog>

ModalRun::ModalRun(const QObject *owner)
    : m_owner(owner)
{
}

int ModalRun::exec(QDialog &dialog) const
{
    return run(dialog);
}

int ModalRun::run(QDialog &dialog)
{
    // The dialog as context: the connection ends with the dialog, and before the first
    // login there is no watch to connect. done() and not reject(): a dialog that refuses
    // to close while its request is on the way (an edit being saved) must close all the
    // same, for its window and its login are gone; the late reply finds no receiver.
    if (g_pForOneLogin)
        QObject::connect(g_pForOneLogin, &ForOneLogin::signal_SelfLogin, &dialog,
                         [&dialog] { dialog.done(QDialog::Rejected); });
    return dialog.exec();
}
