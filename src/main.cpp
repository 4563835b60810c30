#include "ClientAssembly.h"
#include "account/DialogLogin.h"
#include "classroom_tools/DialogTeacherAnswer.h"
#include "core/ChineseLocale.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/MsgOutputHandler.h"
#include "core/Startup.h"
#include "core/TerminationWatch.h"
#include "core/WelcomeDlg.h"

#include "os/NamedMutex.h"

#include <QApplication>
#include <QDebug>
#include <QSettings>

// Another client runs on this desktop: say so and end without touching anything.
static int refuseSecondInstance()
{
    qDebug() << "main:another instance is running";
    g_pDialogTip->SetTipContent(QStringLiteral("程序已运行，不能重复运行！"), QString(), QString(),
                                -1, true);
    g_pDialogTip->exec();
    delete g_pDialogTip;
    g_pDialogTip = nullptr;
    return 0;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ChineseLocale::install(app);
    ClientAssembly::install();
    g_pDialogTip = new DialogTip();
    g_pTeacherAnswer = new DialogTeacherAnswer();
    TerminationWatch terminationWatch;

    // Held for the life of the process; a lock the system cannot even create counts as
    // taken, so two clients never share one data folder.
    os::NamedMutex onlyInstance("KuvoRuVuvuzaOnly");
    if (!onlyInstance.isValid())
        return refuseSecondInstance();

    Startup::installCrashDumps();
    Startup::setFolders();
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (Startup::consumeUpdateMarker(programFolder, g_strAppDataPath)) {
        WelcomeDlg welcome;
        welcome.exec();
        if (terminationWatch.wasRequested())
            return 0;
    }
    Startup::startUpdater(programFolder);

    g_pSettings = new QSettings(g_strAppDataPath + QStringLiteral("config.ini"), QSettings::IniFormat);
    if (Startup::readSettings(*g_pSettings))
        qInstallMessageHandler(MsgOutputHandler);
    Startup::prepareDataFolder(g_strAppDataPath);

    g_pLoginDialog = new DialogLogin();
    g_pLoginDialog->show();
    return app.exec();
}
