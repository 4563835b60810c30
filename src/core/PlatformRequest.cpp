#include "core/PlatformRequest.h"

#include "core/PlatformApi.h"

PlatformRequest::PlatformRequest(const QString &pathWord, const QString &service,
                                 const QString &method, const QJsonObject &params)
    : m_pathWord(pathWord), m_service(service), m_method(method), m_params(params)
{
}

void PlatformRequest::send() const
{
    post(new NAManager);
}

QString PlatformRequest::failureText(const QJsonObject &reply, const QString &networkText)
{
    if (reply.isEmpty())
        return networkText;
    return reply.value(QStringLiteral("msg")).toString();
}

void PlatformRequest::post(NAManager *manager, void *userData) const
{
    manager->Request(PlatformApi::serviceUrl(m_pathWord),
                     PlatformApi::signedBody(m_pathWord, m_service, m_method, m_params),
                     NAManager::ModeFormPost, userData, QString());
}
