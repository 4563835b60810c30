/*
 * Defines the process-wide values with what they hold until start-up or a login fills them, and
 * passes the login ticket on to the message client.
 */
#include "LoginState.h"

#include "vz8msgs.h"

int g_nUserId = -1;
QString g_strNickName;
QString g_strUserPwd;
QString g_strTicketId;
int g_nNewUser = -1;
int g_nOrgId = -1;
QString g_strHeadImg;
QString g_strPhone;
QString g_strArea = QStringLiteral("北京");
QString g_strCity = QStringLiteral("北京");
QString g_strBirthday = QStringLiteral("2000-01-01");
int g_nAge = 0;
int g_nSex = 1;
QString g_strShortDesc;
double g_dBalance = 0.0;
double g_dUserIncome = 0.0;

QString g_strServerIp;
QString g_strUdsServerIp;
QString g_strChatServerHost;
int g_nChatServerPort = -1;
QString g_strFileServerHost;
int g_nFileServerPort = -1;
QString g_strFdfsServer;

QString g_strAppDataPath;
QString g_strHomePath;            // set at start-up, once HOME is final
QString g_strDeviceId = QStringLiteral("kuvo-desk-pcs-unknown");
QString g_strPlayingVoiceUuid;

int g_nRoomId = -1;
int g_nClassingUserId = -1;
int g_nOperatorUserId = -1;

// Null until the objects are made; ModalRun, for one, tests g_pForOneLogin before it connects.
DialogTip *g_pDialogTip = nullptr;
QSettings *g_pSettings = nullptr;
DialogTeacherAnswer *g_pTeacherAnswer = nullptr;
DialogLogin *g_pLoginDialog = nullptr;
HomeWindow *g_pHomePage = nullptr;
ForOneLogin *g_pForOneLogin = nullptr;

void handLoginTicketToMessages()
{
    // Skipped while the id is -1, which the cast would turn into a huge unsigned number. The UTF-8
    // bytes live only until the call returns.
    if (g_nUserId > 0)
        vz8msg::vz8msgs::set_ticket(static_cast<unsigned int>(g_nUserId), g_strTicketId.toUtf8().constData());
}
