/*
 * Brings the test world up in dependency order: the seed is loaded before the services are built
 * from it, and the services are installed before the platform listens. Both servers must listen
 * before their addresses go into the client's globals. A seed that cannot be read or a server that
 * cannot listen ends the function early with an error text.
 */
#include "HomeWorld.h"

#include "ClientAssembly.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/PlatformApi.h"

#include "FakeMessageServer/FakeMessageServer.h"
#include "FakePlatform/FakePlatform.h"
#include "SimAccounts.h"
#include "SimDataSet.h"
#include "SimServices.h"

#include <QDir>
#include <QSettings>

QString startHomeWorld(SimDataSet &seed, FakePlatform &platform, FakeMessageServer &messages,
                       std::unique_ptr<SimServices> &services)
{
    // The client as main() puts it together: a chat's classroom card enters a classroom.
    ClientAssembly::install();
    QString error;
    if (!seed.load(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json", &error))
        return error;
    services = std::make_unique<SimServices>(seed);
    services->install(platform);
    platform.setSignKeyWords(PlatformApi::signKeyWords());
    if (!platform.listen() || !messages.listen())
        return QStringLiteral("the fake servers cannot listen");

    // Both addresses name the one fake platform. The chat server's host and port are separate
    // globals, and the port is read after listen().
    g_strServerIp = platform.hostAndPort();
    g_strUdsServerIp = platform.hostAndPort();
    g_strChatServerHost = "127.0.0.1";
    g_nChatServerPort = messages.port();
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    g_pSettings = new QSettings(g_strAppDataPath + "config.ini", QSettings::IniFormat);
    g_pDialogTip = new DialogTip;
    g_nUserId = 1001;
    // Logins through the login window get their tickets from the simulator's accounts.
    messages.setTicketCheck([accounts = services->accounts()](quint32 uiId, const QByteArray &ticket) {
        return accounts->holdsTicket(int(uiId), QString::fromLatin1(ticket));
    });
    // The global must hold the new ticket before handLoginTicketToMessages(), which takes no
    // argument.
    g_strTicketId = QString::fromLatin1(messages.issueTicket(1001));
    handLoginTicketToMessages();
    g_strNickName = "王老师";
    g_strUserPwd = "teacher123";
    g_strHeadImg = "/image/default.png";
    g_dBalance = 500;
    return QString();
}
