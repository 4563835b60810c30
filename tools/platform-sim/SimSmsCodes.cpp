/*
 * Serves two platform routes around one set of phone numbers: a granted request puts the phone
 * into the set, and a check passes for a phone in it that comes with the data set's code. Nothing
 * here takes a phone out again, so a check uses nothing up and can be repeated.
 */
#include "SimSmsCodes.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

namespace {
const QString kCodeForNewNumber = QStringLiteral("sendRegistered");
const QString kCodeForAccount = QStringLiteral("1");
const QString kCodeForLogin = QStringLiteral("send");
} // namespace

SimSmsCodes::SimSmsCodes(const SimDataSet &data, LogLine log)
    : m_data(data), m_log(std::move(log))
{
}

void SimSmsCodes::install(FakePlatform &platform)
{
    platform.addRoute("cds", "sysCode", "putCode",
                      [this](const QJsonObject &params) { return putCode(params); });
    platform.addRoute("cds", "sysCode", "checkCode",
                      [this](const QJsonObject &params) { return checkCode(params); });
}

// Tests the phone's form first, then weighs the type against whether an account holds the number.
// A type outside the three is refused whatever the number.
QString SimSmsCodes::refusal(const QString &phone, const QString &type) const
{
    if (!SimDataSet::isPhoneNumber(phone))
        return QStringLiteral("手机号码格式不正确");
    const bool isTaken = !m_data.findAccount(phone).isEmpty();
    if (type == kCodeForNewNumber)
        return isTaken ? QStringLiteral("该手机号已注册") : QString();
    if (type == kCodeForAccount || type == kCodeForLogin)
        return isTaken ? QString() : QStringLiteral("该手机号未注册");
    return QStringLiteral("未知的验证码类型");
}

QJsonObject SimSmsCodes::putCode(const QJsonObject &params)
{
    const QString phone = params.value("phone").toString();
    const QString failure = refusal(phone, params.value("type").toString());
    if (!failure.isEmpty())
        return FakePlatform::errorReply(failure);
    // Reached only when refusal() returned empty, so a refused phone gains no entry here.
    m_phonesWithCode.insert(phone);
    if (m_log)
        m_log(QStringLiteral("SMS code for %1: %2").arg(phone, m_data.smsCode()));
    return FakePlatform::okReply();
}

QJsonObject SimSmsCodes::checkCode(const QJsonObject &params) const
{
    // An unrequested phone and a wrong code get the same answer.
    if (!m_phonesWithCode.contains(params.value("phone").toString())
        || params.value("code").toString() != m_data.smsCode())
        return FakePlatform::errorReply(QStringLiteral("验证码错误"));
    return FakePlatform::okReply();
}
