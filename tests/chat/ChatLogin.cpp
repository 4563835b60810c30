/*
 * Puts the process into the state of a logged-in user without going through a login window. logIn
 * writes the global login values first, then creates the data folder, the settings and the tip
 * dialog, and last fills the data centre with users, friends and courses from the seed. All of
 * this is process-wide, so one process can stand for only one user at a time. No room is joined
 * here; callers do that afterwards, using the host and course list set here.
 */
#include "ChatLogin.h"

#include "SimCourses.h"
#include "SimDataSet.h"

#include "core/DataCenter.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"

#include <QDir>
#include <QJsonArray>
#include <QSettings>

namespace ChatLogin {

namespace {

void fillCourses(const SimDataSet &seed, int userId)
{
    DataCenter *data = DataCenter::instance();
    for (const QJsonValue &value : seed.courses()) {
        const QJsonObject course = value.toObject();
        // A join type of 0 means the user has no part in the course, so it stays out of the course
        // list and its room is not joined.
        if (SimCourses::joinType(course, userId) == 0)
            continue;
        const int ciId = course.value("ciId").toInt();
        const int teacher = course.value("tiId").toInt();
        data->addCourse(ciId, course.value("ciName").toString(), course.value("ciCoverImg").toString(), teacher,
                        seed.user(teacher).value("nickName").toString());
        // The teacher is put in first from the course's own tiId; the rows of "members" follow,
        // with their role derived from cjuType.
        QList<CourseMember> members{{teacher, CourseRole::Teacher}};
        for (const QJsonValue &member : course.value("members").toArray()) {
            const QJsonObject row = member.toObject();
            members.append({row.value("uiId").toInt(), DataCenter::roleFromJoinType(row.value("cjuType").toInt())});
        }
        data->setCourseMembers(ciId, members);
    }
}

} // namespace

void logIn(const SimDataSet &seed, int userId, const QString &apiHostAndPort, int chatPort, int filePort,
           const QString &ticket)
{
    const QJsonObject user = seed.user(userId);
    g_nUserId = userId;
    g_strTicketId = ticket;
    // The call takes no arguments, so the user id and the ticket are set before it.
    handLoginTicketToMessages();
    g_strNickName = user.value("nickName").toString();
    g_strHeadImg = QStringLiteral("/image/default.png");
    g_strPhone = user.value("phone").toString();
    g_strServerIp = apiHostAndPort;
    g_strUdsServerIp = apiHostAndPort;
    g_strChatServerHost = QStringLiteral("127.0.0.1");
    g_nChatServerPort = chatPort;
    g_strFileServerHost = QStringLiteral("127.0.0.1");
    g_nFileServerPort = filePort;
    // The path ends in a slash because file and folder names are appended to it directly, as in
    // "config.ini" below.
    g_strAppDataPath = QDir::homePath() + QStringLiteral("/AppData/Local/KuvoRuVuvuza/");
    // The folder has to exist before the settings file can be written into it.
    QDir().mkpath(g_strAppDataPath);
    // Settings and tip dialog are created once per process; a second logIn keeps the existing
    // objects.
    if (!g_pSettings)
        g_pSettings = new QSettings(g_strAppDataPath + QStringLiteral("config.ini"), QSettings::IniFormat);
    if (!g_pDialogTip)
        g_pDialogTip = new DialogTip;

    DataCenter *data = DataCenter::instance();
    // Everybody in the seed gets user information, friend or not, since course members and senders
    // need not be friends.
    for (const QJsonValue &value : seed.users()) {
        const QJsonObject other = value.toObject();
        data->setUserInfo(other.value("uiId").toInt(), other.value("nickName").toString(),
                          QStringLiteral("/image/default.png"), other.value("phone").toString());
    }
    // Clearing first keeps the friends of an earlier logIn from mixing with those of this user.
    DataCenter::clearFriends();
    for (const QJsonValue &value : seed.users()) {
        const int other = value.toObject().value("uiId").toInt();
        if (seed.areFriends(userId, other))
            data->addFriend(other, seed.user(other).value("nickName").toString(), QStringLiteral("/image/default.png"),
                            seed.user(other).value("phone").toString());
    }
    fillCourses(seed, userId);
}

} // namespace ChatLogin
