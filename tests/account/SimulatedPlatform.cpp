#include "SimulatedPlatform.h"

#include "core/LoginState.h"
#include "core/PlatformApi.h"

bool SimulatedPlatform::start()
{
    QString error;
    if (!m_data.load(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json",
                     &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    m_accounts = std::make_unique<SimAccounts>(m_data);
    m_accounts->install(m_fake);
    m_changes = std::make_unique<SimAccountChanges>(m_data);
    m_changes->install(m_fake);
    m_courses = std::make_unique<SimCourses>(m_data);
    m_courses->install(m_fake);
    m_keywords = std::make_unique<SimKeywords>(m_data);
    m_keywords->install(m_fake);
    m_fake.setSignKeyWords(PlatformApi::signKeyWords());
    if (!m_fake.listen())
        return false;
    g_strServerIp = m_fake.hostAndPort();
    g_strUdsServerIp = m_fake.hostAndPort();
    return true;
}

QList<FakeRequest> SimulatedPlatform::requests(const QString &pathWord, const QString &service,
                                               const QString &method) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : m_fake.requests()) {
        if (request.pathWord == pathWord && request.service == service && request.method == method)
            matching << request;
    }
    return matching;
}
