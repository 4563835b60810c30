#pragma once

#include <QString>

// Notice texts that several account forms share.
namespace AccountTexts {

QString phoneLength();                      // the 11-digit phone number notice
QString passwordTooShort(int minLength);    // "密码长度不能小于<n>位，…"
QString passwordTooLong(int maxLength);     // "密码长度不能大于<n>位，…"
QString passwordsDiffer();                  // "两次输入的密码不一致，…"

// A failure text of the registration's replies as the user reads it: the platform
// answers a wrong SMS code there with "签名校验失败", shown as "验证码错误!".
QString registrationFailure(const QString &failure);

} // namespace AccountTexts
