#include "SimSmsCodes.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

#include <QRegularExpression>

SimSmsCodes::SimSmsCodes(const SimDataSet &data, LogLine log)
    : m_data(data), m_log(std::move(log))
{
}

void SimSmsCodes::install(FakePlatform &platform)
{
    platform.addRoute("cds", "sysCode", "putCode",
                      [this](const QJsonObject &params) { return putCode(params); });
}

QJsonObject SimSmsCodes::putCode(const QJsonObject &params) const
{
    static const QRegularExpression phonePattern(QStringLiteral("^1[0-9]{10}$"));
    const QString phone = params.value("phone").toString();
    if (!phonePattern.match(phone).hasMatch())
        return FakePlatform::errorReply(QStringLiteral("手机号码格式不正确"));
    if (params.value("type").toString() != QLatin1String("send"))
        return FakePlatform::errorReply(QStringLiteral("未知的验证码类型"));
    if (m_log)
        m_log(QStringLiteral("SMS code for %1: %2").arg(phone, m_data.smsCode()));
    return FakePlatform::okReply();
}
