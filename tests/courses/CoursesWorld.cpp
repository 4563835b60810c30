/*
 * Points the client's global state at local fakes and puts it back to a known start for each test.
 * The constructor does what lasts for the whole run: the clock, the servers and their addresses.
 * reset() then restores the simulator, lays the calendar around the day and logs the user in.
 */
#include "CoursesWorld.h"

#include "core/ForOneLogin.h"
#include "core/LoginState.h"
#include "core/PlatformRequest.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

const QDate CoursesWorld::kToday(2026, 3, 18);

CoursesWorld::CoursesWorld()
{
    Clock::install(&clock);
    // If the simulator is not ready, the message server does not start listening, so tests must
    // check isReady() first.
    m_isReady = sim.isReady() && messages.listen();
    g_strUdsServerIp = sim.platform.hostAndPort();
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    g_strChatServerHost = "127.0.0.1";
    g_nChatServerPort = messages.port();
    // Made once and not deleted by the destructor, so a later world in the same process uses it
    // again.
    if (!g_pForOneLogin)
        g_pForOneLogin = new ForOneLogin;
}

CoursesWorld::~CoursesWorld()
{
    // The clock is a member and ends with this object, so it must not stay installed.
    Clock::install(nullptr);
}

void CoursesWorld::reset(int userId, const QTime &timeOfDay)
{
    sim.reset();
    sim.platform.clearScripts();
    setToday(kToday, timeOfDay);
    g_nUserId = userId;
    g_strTicketId = QString::fromLatin1(messages.issueTicket(quint32(userId)));
    // Takes no arguments, so the user and ticket globals are set before it.
    handLoginTicketToMessages();
    g_strNickName = sim.data.user(userId).value("nickName").toString();
}

void CoursesWorld::setToday(const QDate &today, const QTime &timeOfDay)
{
    clock.set(QDateTime(today, timeOfDay));
    // The simulator's lesson days lie around the same day as the client's.
    calendar = std::make_unique<SimCalendar>(sim.data, today);
    calendar->install(sim.platform);
    // reset() gets its empty request list from here; a test that changes the day midway loses what
    // was recorded before.
    sim.platform.clearRequests();
}

void CoursesWorld::setTimeOfDay(const QTime &timeOfDay)
{
    clock.set(QDateTime(clock.currentDateTime().date(), timeOfDay));
}

QList<QJsonObject> CoursesWorld::requests(const QString &service, const QString &method) const
{
    return sim.requests(service, method);
}

bool CoursesWorld::roundTrip()
{
    QObject receiver;
    bool isAnswered = false;
    PlatformRequest("aas", "user", "getUserInfoById", {{"uiId", QString::number(g_nUserId)}})
        .send(&receiver, [&isAnswered](QJsonObject, void *) { isAnswered = true; });
    // The wait runs the event loop, which lets replies arrive; it gives false after 5 seconds
    // without an answer.
    return QTest::qWaitFor([&isAnswered] { return isAnswered; }, 5000);
}

QString CoursesWorld::cutOff(QLabel *label)
{
    // A style sheet's font takes effect at polishing, and the size hint depends on it.
    label->ensurePolished();
    const QSize needed = label->sizeHint();
    if (needed.width() <= label->width() && needed.height() <= label->height())
        return QString();
    return QStringLiteral("\"%1\" needs %2 x %3 in %4 x %5")
        .arg(label->text())
        .arg(needed.width())
        .arg(needed.height())
        .arg(label->width())
        .arg(label->height());
}

CourseRecord CoursesWorld::course2001()
{
    CourseRecord record;
    record.ciId = 2001;
    record.tiId = 1001;
    record.cjuType = 1;
    record.ciName = QStringLiteral("初二数学提高班");
    record.nickName = QStringLiteral("王老师");
    record.ciBeginTime = "2026-12-01";
    record.ciEndTime = "2027-01-31";
    record.courseDoitStatus = CourseInProgress;
    record.ccId = 501;
    return record;
}
