#include "core/ModalRun.h"

#include "core/ForOneLogin.h"
#include "core/LoginState.h"

#include <QDialog>
#include <QMetaMethod>
#include <QMetaObject>

namespace {

// The dialogs' own ending on a login elsewhere is the slot of this name; looked up by
// name so that a dialog run through a QDialog reference keeps it.
constexpr const char *kOwnEnding = "slot_SelfLogin()";

void endOnLoginElsewhere(QDialog &dialog)
{
    const int ownEnding = dialog.metaObject()->indexOfSlot(kOwnEnding);
    if (ownEnding >= 0)
        dialog.metaObject()->method(ownEnding).invoke(&dialog, Qt::DirectConnection);
    // done() and not reject(): the dialog's window and login are gone, so it closes even
    // while its own reject() waits for a request; the late reply finds no receiver.
    dialog.done(QDialog::Rejected);
}

} // namespace

int ModalRun::run(QDialog &dialog)
{
    // The dialog as context: the connection ends with the dialog. Before the first login
    // there is no watch to connect.
    QMetaObject::Connection watch;
    if (g_pForOneLogin) {
        watch = QObject::connect(g_pForOneLogin, &ForOneLogin::signal_SelfLogin, &dialog,
                                 [&dialog] { endOnLoginElsewhere(dialog); });
    }
    const int result = dialog.exec();
    // A box that runs again and again (the shared notice) gathers no watches.
    QObject::disconnect(watch);
    return result;
}
