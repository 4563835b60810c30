#include "core/ModalRun.h"

#include "core/ForOneLogin.h"
#include "core/LoginState.h"

#include <QDialog>
#include <QList>
#include <QMetaMethod>
#include <QMetaObject>

#include <algorithm>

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

// The runs under way, the innermost last.
struct Running
{
    QPointer<QDialog> dialog;
    const QObject *owner;
};
QList<Running> g_running;

} // namespace

int ModalRun::run(QDialog &dialog)
{
    return run(dialog, nullptr);
}

void ModalRun::endRunsOf(const QObject *scope)
{
    int from = -1;
    for (int i = 0; i < g_running.size() && from < 0; ++i) {
        if (static_cast<const QObject *>(g_running.at(i).dialog.data()) == scope)
            from = i + 1;
        else if (g_running.at(i).owner == scope)
            from = i;
    }
    if (from < 0)
        return;
    // Copied: an ending may run code that starts or ends runs itself.
    const QList<Running> ending = g_running.mid(from);
    for (int i = ending.size() - 1; i >= 0; --i) {
        if (QDialog *dialog = ending.at(i).dialog)
            endOnLoginElsewhere(*dialog);
    }
}

int ModalRun::run(QDialog &dialog, const QObject *owner)
{
    // The dialog as context: the connection ends with the dialog. Before the first login
    // there is no watch to connect.
    QMetaObject::Connection watch;
    if (g_pForOneLogin) {
        watch = QObject::connect(g_pForOneLogin, &ForOneLogin::signal_SelfLogin, &dialog,
                                 [&dialog] { endOnLoginElsewhere(dialog); });
    }
    g_running.append({&dialog, owner});
    const int result = dialog.exec();
    for (int i = g_running.size() - 1; i >= 0; --i) {
        if (g_running.at(i).dialog == &dialog) {
            g_running.removeAt(i);
            break;
        }
    }
    g_running.erase(std::remove_if(g_running.begin(), g_running.end(), [](const Running &entry) { return !entry.dialog; }),
                    g_running.end());
    // A box that runs again and again (the shared notice) gathers no watches.
    QObject::disconnect(watch);
    return result;
}
