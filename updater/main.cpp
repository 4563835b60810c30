#include "UpdateManager.h"

#include "core/ChineseLocale.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ChineseLocale::install(app);
    // The updater ends only through its manager, not when its last dialog closes.
    app.setQuitOnLastWindowClosed(false);
    // The client that started the updater names itself, so that only it is ended for
    // the installer, never another user's client or a second one of this user.
    const QStringList arguments = app.arguments();
    const int pidAt = arguments.indexOf(QStringLiteral("--client-pid"));
    const qint64 clientPid = pidAt > 0 && pidAt + 1 < arguments.size() ? arguments.at(pidAt + 1).toLongLong() : 0;
    UpdateManager manager(UpdateManager::defaultClientPath(), clientPid);
    QObject::connect(&manager, &UpdateManager::signal_quit, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    manager.CheckUpdate();
    return app.exec();
}
