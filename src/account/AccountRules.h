#pragma once

#include <QString>

// The input rules the account forms share, apart from any widget: when a phone number
// is whole, and which length notice a password deserves.
namespace AccountRules {

// Characters of a phone number. The fields take digits and full stops; the count alone
// decides, so ten digits and a full stop make a whole number.
constexpr int kPhoneLength = 11;
// The most characters a password field takes: every field that takes a password, at
// login, registration, reset and change, keeps this many of what is typed or pasted.
constexpr int kMaxPasswordLength = 20;
// The fewest characters registration lets a password have: a password of an existing
// account is never refused for being shorter than this, only for being wrong.
constexpr int kShortestAccountPassword = 4;

// True for exactly kPhoneLength characters.
bool isCompletePhone(const QString &text);

// The notice a password of `text` deserves: "密码长度不能小于<min>位…" below minLength
// characters (an empty text included), "密码长度不能大于<max>位…" above maxLength;
// empty when its length is within both.
QString passwordProblem(const QString &text, int minLength, int maxLength = kMaxPasswordLength);

} // namespace AccountRules
