/*
 * Sets up the fake platform once and refills it from the seed at every reset(), together with the
 * globals of a logged-in teacher. The platform keeps listening throughout, so its address stays
 * valid while data, services and recorded requests are replaced.
 */
#include "PaymentsWorld.h"

#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/PlatformApi.h"

PaymentsWorld::PaymentsWorld()
{
    platform.setSignKeyWords(PlatformApi::signKeyWords());
    // Without a listening platform reset() is not run, so isReady() stays false.
    if (!platform.listen())
        return;
    g_strServerIp = platform.hostAndPort();
    if (!g_pDialogTip)
        g_pDialogTip = new DialogTip;
    reset();
}

PaymentsWorld::~PaymentsWorld() = default;

void PaymentsWorld::reset()
{
    QString error;
    m_isReady = data.load(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json", &error);
    if (!m_isReady)
        qWarning("seed: %s", qPrintable(error));
    payLog.clear();
    // The callback keeps `this`, so the world must stay where it is while its services live.
    services = std::make_unique<SimServices>(data, SimSmsCodes::LogLine(),
                                             [this](const QString &line) { payLog << line; });
    services->install(platform);
    platform.clearRequests();
    g_nUserId = 1001;
    g_strNickName = QStringLiteral("王老师");
    g_strTicketId = QStringLiteral("ticket-1001-secret");
    g_dBalance = 500;
}

QList<QJsonObject> PaymentsWorld::requests(const QString &service, const QString &method) const
{
    QList<QJsonObject> found;
    for (const FakeRequest &request : platform.requests()) {
        if (request.service != service || request.method != method)
            continue;
        QJsonObject params = request.params;
        params.remove("sign");
        // A wrongly signed request stays in the list but carries an extra entry.
        if (!request.isSignValid)
            params.insert("signInvalid", true);
        found << params;
    }
    return found;
}

CourseInfo PaymentsWorld::course(int ciId) const
{
    CourseInfo course;
    const QJsonObject seed = data.course(ciId);
    course.ciId = ciId;
    course.ciName = seed["ciName"].toString();
    // The seed keeps prices as text; a JSON number would become 0 here.
    course.ciPrice = seed["ciPrice"].toString().toDouble();
    course.markingPrice = seed["markingPrice"].toString().toDouble();
    return course;
}
