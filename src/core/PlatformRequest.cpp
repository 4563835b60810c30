/*
 * Holds the parts of one platform request until it is sent. The chained setters only store a host
 * or a sign text, so they must be called before send(). post() chooses the URL and the way of
 * signing from what was stored and hands the result to a NAManager.
 */
#include "core/PlatformRequest.h"

#include "core/PlatformApi.h"

PlatformRequest::PlatformRequest(const QString &pathWord, const QString &service,
                                 const QString &method, const QJsonObject &params)
    : m_pathWord(pathWord), m_service(service), m_method(method), m_params(params)
{
}

PlatformRequest &PlatformRequest::onHost(const QString &apiHost)
{
    m_apiHost = apiHost;
    return *this;
}

PlatformRequest &PlatformRequest::signedOver(const QByteArray &signText)
{
    m_ownSignText = signText;
    return *this;
}

void PlatformRequest::send() const
{
    post(new NAManager, nullptr);
}

QString PlatformRequest::networkFailure()
{
    return QStringLiteral("网络异常，请求失败！");
}

QString PlatformRequest::failureText(const QJsonObject &reply, const QString &networkText)
{
    // Tested first because an empty object has no msg either, and the empty text that gives would
    // read as success.
    if (reply.isEmpty())
        return networkText;
    return reply.value(QStringLiteral("msg")).toString();
}

void PlatformRequest::post(NAManager *manager, void *userData) const
{
    const QString url = m_apiHost.isEmpty() ? PlatformApi::serviceUrl(m_pathWord)
                                            : PlatformApi::serviceUrl(m_pathWord, m_apiHost);
    // Tests for null, not for empty: an empty but non-null sign text given to signedOver() is
    // still signed as it stands.
    const QString body = m_ownSignText.isNull()
        ? PlatformApi::signedBody(m_pathWord, m_service, m_method, m_params)
        : PlatformApi::signedBodyOver(m_ownSignText, m_service, m_method, m_params);
    manager->Request(url, body, NAManager::ModeFormPost, userData, QString());
}
