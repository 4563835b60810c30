#include "AccountPlatform.h"

#include "account/DialogLogin.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/PlatformApi.h"
#include "core/Startup.h"
#include "home/DialogHomePage.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QtTest>

AccountPlatform::AccountPlatform()
{
    Startup::setFolders();
    Startup::prepareDataFolder(g_strAppDataPath);
    settings = std::make_unique<QSettings>(g_strAppDataPath + "config.ini", QSettings::IniFormat);
    g_pSettings = settings.get();
    if (!g_pDialogTip)
        g_pDialogTip = new DialogTip();

    QString error;
    const QString seed = qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json";
    if (!m_data.load(seed, &error)) {
        qWarning("AccountPlatform: %s", qPrintable(error));
        return;
    }
    m_services = std::make_unique<SimServices>(m_data, [this](const QString &line) { smsLog << line; });
    m_services->install(platform);
    platform.setSignKeyWords(PlatformApi::signKeyWords());
    m_isReady = platform.listen();
    g_strServerIp = platform.hostAndPort();
    g_strUdsServerIp = platform.hostAndPort();
}

AccountPlatform::~AccountPlatform()
{
    g_pSettings = nullptr;
}

QList<FakeRequest> AccountPlatform::requests(const QString &pathWord, const QString &service,
                                             const QString &method) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : platform.requests()) {
        if (request.pathWord == pathWord && request.service == service && request.method == method)
            matching << request;
    }
    return matching;
}

void AccountPlatform::resetForTest()
{
    resetLoginState();
    // Every test meets the seeded new student before his first login.
    m_data.updateUser(1002, QJsonObject{{"newUser", 1}});
    QFile::remove(g_strAppDataPath + "config.data");
    g_pSettings->remove("set/ticketId");
    platform.clearRequests();
}

void AccountPlatform::closeWindows()
{
    delete g_pHomePage;
    QList<QPointer<DialogLogin>> logins;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *login = qobject_cast<DialogLogin *>(window))
            logins << login;
    }
    qDeleteAll(logins);
    g_pLoginDialog = nullptr;
}

void AccountPlatform::resetLoginState()
{
    g_nUserId = -1;
    g_strNickName.clear();
    g_strUserPwd.clear();
    g_strTicketId.clear();
    g_nNewUser = -1;
    g_nOrgId = -1;
    g_strHeadImg.clear();
    g_strPhone.clear();
    g_strArea = QStringLiteral("北京");
    g_strCity = QStringLiteral("北京");
    g_strBirthday = QStringLiteral("2000-01-01");
    g_nAge = 0;
    g_nSex = 1;
    g_strShortDesc.clear();
    g_dBalance = 0.0;
    g_dUserIncome = 0.0;
    g_strChatServerHost.clear();
    g_nChatServerPort = -1;
    g_strFileServerHost.clear();
    g_nFileServerPort = -1;
    g_strFdfsServer.clear();
}

void AccountPlatform::addFailureRows(const QString &refusal)
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("refused") << refusal;
    QTest::newRow("no answer") << QString();
}

AccountPlatform::Failure AccountPlatform::fetchFailure()
{
    QFETCH(QString, refusal);
    if (refusal.isEmpty())
        return {FakeReply::status(502), QStringLiteral("网络异常，请求失败！")};
    return {FakeReply::json(FakePlatform::errorReply(refusal)), refusal};
}
