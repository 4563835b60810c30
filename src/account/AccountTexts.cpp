/*
 * Supplies the notice texts of the account forms, with password limits filled in by the caller.
 */
#include "AccountTexts.h"

namespace AccountTexts {

QString phoneLength()
{
    return QStringLiteral("手机号码为11位数字，请检查后重新输入！");
}

QString passwordTooShort(int minLength)
{
    return QStringLiteral("密码长度不能小于%1位，请检查后重新输入！").arg(minLength);
}

QString passwordTooLong(int maxLength)
{
    return QStringLiteral("密码长度不能大于%1位，请检查后重新输入！").arg(maxLength);
}

QString passwordsDiffer()
{
    return QStringLiteral("两次输入的密码不一致，请检查后重新输入！");
}

QString registrationFailure(const QString &failure)
{
    // Only an exact match is reworded; other text, an empty one included, passes through
    // unchanged.
    return failure == QStringLiteral("签名校验失败") ? QStringLiteral("验证码错误!") : failure;
}

} // namespace AccountTexts
