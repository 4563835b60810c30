/*
 * Sets the stage for classroom tests: fakes answer on loopback, the login globals point at them,
 * and every window made meanwhile gets a FakeRtlink from the factory installed here. A test
 * constructs the world, calls start(), then login(), then open(). The links stay in the world
 * after their windows have gone, so what a window asked of its link can still be read after
 * close().
 */
#include "ClassroomWorld.h"

#include "classroom/DialogClassroom.h"
#include "classroom/RtlinkFactory.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/PlatformApi.h"

#include <QDir>
#include <QSettings>
#include <QtTest>

ClassroomWorld::ClassroomWorld()
{
    // Both functions capture this world, so they must not outlive it; the destructor puts the
    // library's own pair back.
    RtlinkFactory::install({[this](vz8mcu2ui *callbacks, unsigned, unsigned, const char *, unsigned short) -> Rtlink * {
                                if (isCreateRefused)
                                    return nullptr;
                                // Stored before the hook runs, so link() already names the new
                                // fake inside onCreate.
                                m_links.push_back(std::make_unique<FakeRtlink>(callbacks));
                                if (onCreate)
                                    onCreate(*m_links.back());
                                return m_links.back().get();
                            },
                            [this](Rtlink *link) {
                                // Only counts. The fake stays in m_links until the world ends,
                                // which keeps its recorded calls and its frame buffers readable.
                                if (link)
                                    ++m_destroyedLinks;
                            }});
}

ClassroomWorld::~ClassroomWorld()
{
    // The window goes while the fake factory is still installed, so its link is not handed to
    // functions that did not make it.
    close();
    RtlinkFactory::install(RtlinkFactory::library());
}

bool ClassroomWorld::start(QString *error, Services services)
{
    if (!seed.load(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json", error))
        return false;
    // The classroom's own services below answer in place of the simulator's, so a test
    // reads what it asked of them.
    if (services == Services::WholeSimulator) {
        m_wholeSimulator = std::make_unique<SimServices>(seed);
        m_wholeSimulator->install(platform);
    }
    m_courses = std::make_unique<SimCourses>(seed);
    m_courses->install(platform);
    m_classroom = std::make_unique<SimClassroom>(seed);
    m_classroom->install(platform);
    // Not installed on the platform itself; the class reports below work on it, so it is made
    // before them.
    m_payments = std::make_unique<SimPayments>(seed, [](const QString &) {});
    m_reports = std::make_unique<SimClassReports>(seed, *m_payments);
    m_reports->install(platform);
    questions.install(platform);
    m_courseMembers = std::make_unique<SimCourseMembers>(seed);
    m_courseMembers->install(platform);
    m_cloudDisk = std::make_unique<SimCloudDisk>(seed);
    m_cloudDisk->install(platform);
    platform.setSignKeyWords(PlatformApi::signKeyWords());
    if (!platform.listen() || !messages.listen()) {
        *error = "the fakes cannot listen";
        return false;
    }
    seed.setServer("mcu_server", "127.0.0.1:7000");
    g_strServerIp = platform.hostAndPort();
    g_strUdsServerIp = platform.hostAndPort();
    g_strChatServerHost = "127.0.0.1";
    g_nChatServerPort = messages.port();
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    QDir().mkpath(g_strAppDataPath);
    g_pSettings = new QSettings(g_strAppDataPath + "config.ini", QSettings::IniFormat);
    g_pDialogTip = new DialogTip;
    return true;
}

void ClassroomWorld::login(int userId)
{
    const QJsonObject user = seed.user(userId);
    g_nUserId = userId;
    // The handover below takes no arguments, so the user id and the ticket are in their globals
    // first.
    g_strTicketId = QString::fromLatin1(messages.issueTicket(quint32(userId)));
    handLoginTicketToMessages();
    g_strNickName = user.value("nickName").toString();
    g_strPhone = user.value("phone").toString();
    g_strHeadImg = "/image/default.png";
    g_strDeviceId = "device-1";
}

ClassroomJoinInfo ClassroomWorld::courseJoinInfo() const
{
    ClassroomJoinInfo info;
    info.ciId = 2001;
    info.ciName = "初二数学提高班";
    info.mcu_ip_address = "127.0.0.1";
    info.mcu_port = 7000;
    info.cpiId = 3001;
    info.cpiName = "第一课 因式分解";
    info.tiId = 1001;
    info.niId = 1;
    return info;
}

DialogClassroom *ClassroomWorld::open(const ClassroomJoinInfo &info)
{
    close();
    // Old links stay in the list, so the wait looks for growth: after two earlier windows it ends
    // at three. A refused creation ends the wait at once and the window is still returned; null
    // comes only after ten seconds without a link.
    const size_t linksBefore = m_links.size();
    m_window = new DialogClassroom(info);
    m_window->show();
    if (!QTest::qWaitFor([&] { return m_links.size() > linksBefore || isCreateRefused; }, 10000))
        return nullptr;
    return m_window;
}

void ClassroomWorld::close()
{
    // The QPointer is null once the window is gone, by this delete or elsewhere, so closing twice
    // does nothing more.
    delete m_window;
}

QList<FakeRequest> ClassroomWorld::requestsOf(const QString &method) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : platform.requests()) {
        if (request.method == method)
            matching << request;
    }
    return matching;
}
