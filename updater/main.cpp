#include "UpdateManager.h"

#include "core/ChineseLocale.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ChineseLocale::install(app);
    // The updater ends only through its manager, not when its last dialog closes.
    app.setQuitOnLastWindowClosed(false);
    UpdateManager manager;
    QObject::connect(&manager, &UpdateManager::signal_quit, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    manager.CheckUpdate();
    return app.exec();
}
