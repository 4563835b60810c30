#include "AccountRequest.h"

#include "core/PlatformApi.h"

namespace {
const QString kCodePath = QStringLiteral("cds");
const QString kCodeService = QStringLiteral("sysCode");
const QString kUserPath = QStringLiteral("aas");
const QString kUserService = QStringLiteral("user");
const QString kSaveMethod = QStringLiteral("saveOrUpdate");
} // namespace

AccountRequest::AccountRequest(const QString &pathWord, const QString &service,
                               const QString &method, const QJsonObject &params)
    : m_pathWord(pathWord), m_service(service), m_method(method), m_params(params)
{
}

AccountRequest AccountRequest::putCode(const QString &phone, const QString &type)
{
    return AccountRequest(kCodePath, kCodeService, QStringLiteral("putCode"),
                          {{"phone", phone}, {"type", type}});
}

AccountRequest AccountRequest::checkCode(const QString &phone, const QString &code)
{
    return AccountRequest(kCodePath, kCodeService, QStringLiteral("checkCode"),
                          {{"phone", phone}, {"code", code}});
}

AccountRequest AccountRequest::findUser(const QString &nameOrPhone)
{
    return AccountRequest(kUserPath, kUserService, QStringLiteral("findUserByNameOrPhone"),
                          {{"nickName", nameOrPhone}});
}

AccountRequest AccountRequest::createUser(const QJsonObject &fields)
{
    QJsonObject params = fields;
    params.insert(QStringLiteral("flag"), QStringLiteral("1"));
    return AccountRequest(kUserPath, kUserService, kSaveMethod, params);
}

AccountRequest AccountRequest::updateUser(int uiId, const QJsonObject &fields)
{
    QJsonObject params = fields;
    params.insert(QStringLiteral("uiId"), QString::number(uiId));
    params.insert(QStringLiteral("flag"), QStringLiteral("2"));
    return AccountRequest(kUserPath, kUserService, kSaveMethod, params);
}

QString AccountRequest::failureText(const QJsonObject &reply, const QString &networkText)
{
    if (reply.isEmpty())
        return networkText;
    return reply.value(QStringLiteral("msg")).toString();
}

void AccountRequest::post(NAManager *manager) const
{
    manager->Request(PlatformApi::serviceUrl(m_pathWord),
                     PlatformApi::signedBody(m_pathWord, m_service, m_method, m_params),
                     NAManager::ModeFormPost, nullptr, QString());
}
