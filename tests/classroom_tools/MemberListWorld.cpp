/*
 * Sets up a simulated course for the member list and records what the list asks of its classroom.
 * Construction edits the seed, installs the course services, starts both servers and then points
 * the login globals at them; enter() then logs a user in. If the seed or a server fails, isReady()
 * stays false and enter() should not be called.
 */
#include "MemberListWorld.h"

#include "classroom_tools/WidgetUser.h"
#include "core/LoginState.h"
#include "core/PlatformApi.h"
#include "core/Startup.h"

#include "SimCourseMembers.h"
#include "SimCourses.h"

#include <QJsonArray>

namespace {

// Seed edits go to this course, whatever course enter() is given.
constexpr int kCourse = 2001;

} // namespace

QStringList RecordingClassroom::callsOf(const QString &name) const
{
    QStringList matching;
    for (const QString &call : calls) {
        // The added space keeps longer names out: "AudioIn" does not match "AudioInOpen 1002".
        // Calls recorded without numbers match by equality.
        if (call == name || call.startsWith(name + ' '))
            matching.append(call);
    }
    return matching;
}

void RecordingClassroom::slot_wu_Reward(WidgetUser *wu)
{
    record("Reward", wu->m_UserId);
}

void RecordingClassroom::slot_wu_Delete(WidgetUser *wu)
{
    record("Delete", wu->m_UserId);
}

void RecordingClassroom::slot_wu_Forbid(WidgetUser *wu, bool bl)
{
    record("Forbid", wu->m_UserId, bl);
}

void RecordingClassroom::record(const char *name, int first, int second)
{
    QString line = QString::fromLatin1(name);
    // -1 stands for no argument, so a flag of false is still written: "Forbid 1002 0".
    for (int value : {first, second}) {
        if (value != -1)
            line += ' ' + QString::number(value);
    }
    calls.append(line);
}

MemberListWorld::MemberListWorld(int extraStudents)
{
    Startup::setFolders();
    Startup::prepareDataFolder(g_strAppDataPath);
    settings = std::make_unique<QSettings>(g_strAppDataPath + "config.ini", QSettings::IniFormat);
    g_pSettings = settings.get();
    QString error;
    if (!seed.load(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json", &error))
        return;
    QJsonArray members = seed.course(kCourse).value("members").toArray();
    for (int i = 0; i < extraStudents; ++i) {
        // The phone number pads i to eight digits, so i = 7 gives 13900000007, while the nickname
        // counts from 1.
        const int uiId = seed.addUser({{"nickName", QStringLiteral("学生%1").arg(i + 1)},
                                       {"phone", QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'))}});
        members.append(QJsonObject{{"uiId", uiId}, {"cjuType", 1}});
    }
    // The array is a copy, so the added members reach the seed only through this call.
    seed.setCourseMembers(kCourse, members);
    m_courses = std::make_unique<SimCourses>(seed);
    m_courses->install(platform);
    m_members = std::make_unique<SimCourseMembers>(seed);
    m_members->install(platform);
    platform.setSignKeyWords(PlatformApi::signKeyWords(settings.get()));
    if (!platform.listen() || !messages.listen())
        return;
    g_strServerIp = platform.hostAndPort();
    g_strChatServerHost = QStringLiteral("127.0.0.1");
    g_nChatServerPort = messages.port();
    m_isReady = true;
}

// Defined here because the unique_ptr members need the complete simulator types to delete them.
MemberListWorld::~MemberListWorld()
{
    g_pSettings = nullptr;
}

void MemberListWorld::enter(int userId, int courseId)
{
    g_nUserId = userId;
    g_strTicketId = QString::fromLatin1(messages.issueTicket(quint32(userId)));
    handLoginTicketToMessages();
    g_nRoomId = courseId;
    // No class is running after entry; a caller that wants one sets this afterwards.
    g_nClassingUserId = -1;
}

QList<FakeRequest> MemberListWorld::requestsOf(const QString &method) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : platform.requests()) {
        if (request.method == method)
            matching.append(request);
    }
    return matching;
}

void MemberListWorld::setShutup(int userId, bool isForbidden)
{
    QJsonArray members = seed.course(kCourse).value("members").toArray();
    for (int i = 0; i < members.size(); ++i) {
        QJsonObject member = members.at(i).toObject();
        if (member.value("uiId").toInt() == userId) {
            member.insert("isShutup", isForbidden ? 1 : 0);
            // The member is a copy too, so it goes back into the array and the array into the
            // seed. An unknown user changes nothing.
            members.replace(i, member);
        }
    }
    seed.setCourseMembers(kCourse, members);
}
