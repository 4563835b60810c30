#pragma once

#include <QString>

// Notice texts that several account forms share.
namespace AccountTexts {

QString phoneLength();                      // the 11-digit phone number notice
QString passwordTooShort(int minLength);    // "密码长度不能小于<n>位，…"
QString passwordTooLong(int maxLength);     // "密码长度不能大于<n>位，…"
QString passwordsDiffer();                  // "两次输入的密码不一致，…"

} // namespace AccountTexts
