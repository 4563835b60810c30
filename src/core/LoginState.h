#pragma once

// The process-wide state of the client: the logged-in account, the server addresses,
// the data folder, the open classroom and the application-wide objects. Every value is
// read and written on the GUI thread only; other threads copy what they need first.
// Nothing here is reset at logout: the next login reply overwrites it.

#include <QString>

class QSettings;
class DialogTip;
class DialogTeacherAnswer;
class AceSdkZt;
class DialogLogin;
class HomeWindow;
class ForOneLogin;

// Account, filled by the login reply.
extern int g_nUserId;            // -1 before login
extern QString g_strNickName;
extern QString g_strUserPwd;     // memory only: never logged, never written to a file
extern QString g_strTicketId;    // mirrored in "set/ticketId" for automatic login
extern int g_nNewUser;           // 1 for an account's first login; -1 before login
extern int g_nOrgId;             // the user's online school; -1 before login
extern QString g_strHeadImg;     // stored-file path on the upload server
extern QString g_strPhone;
extern QString g_strArea;        // "北京" before login
extern QString g_strCity;        // "北京" before login
extern QString g_strBirthday;    // "yyyy-MM-dd", "2000-01-01" before login
extern int g_nAge;
extern int g_nSex;               // 1 before login
extern QString g_strShortDesc;
extern double g_dBalance;        // yuan
extern double g_dUserIncome;     // yuan

// Servers.
extern QString g_strServerIp;       // API server host[:port], from "set/ServerIp"
extern QString g_strUdsServerIp;    // upload server host[:port], from "set/udsServerIp"
extern QString g_strChatServerHost;
extern int g_nChatServerPort;       // -1 before login
extern QString g_strFileServerHost;
extern int g_nFileServerPort;       // -1 before login
extern QString g_strFdfsServer;

// Machine and folders.
extern QString g_strAppDataPath;       // the data folder, ending in "/"
extern QString g_strHomePath;          // start folder of the file pickers; the home folder from start-up
extern QString g_strDeviceId;          // placeholder until computed at login
extern QString g_strPlayingVoiceUuid;  // the voice message playing now, if any

// The open classroom; written only by the classroom window.
extern int g_nRoomId;           // -1 when none
extern int g_nClassingUserId;   // -1 when no class runs
extern int g_nOperatorUserId;   // -1 when nobody operates

// Application-wide objects.
extern DialogTip *g_pDialogTip;
extern QSettings *g_pSettings;
extern DialogTeacherAnswer *g_pTeacherAnswer;
extern AceSdkZt *g_pAceSdk;           // made with the program (ClientAssembly.cpp)
extern DialogLogin *g_pLoginDialog;
extern HomeWindow *g_pHomePage;
extern ForOneLogin *g_pForOneLogin;

// The message server lets a connection join only with the login ticket of its user:
// hands g_strTicketId to the message client for g_nUserId's chat rooms and single-login
// watch. The login reply calls it once it has set both; a new ticket of a later re-login
// serves the next reconnect.
void handLoginTicketToMessages();
