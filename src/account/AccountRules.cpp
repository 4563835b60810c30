/*
 * Decides by length alone whether a phone number is whole and whether a password is acceptable.
 */
#include "AccountRules.h"

#include "AccountTexts.h"

namespace AccountRules {

bool isCompletePhone(const QString &text)
{
    return text.length() == kPhoneLength;
}

QString passwordProblem(const QString &text, int minLength, int maxLength)
{
    // Both limits are inclusive: with 4 and 20, lengths 4 and 20 pass while 3 and 21 get a notice.
    if (text.length() < minLength)
        return AccountTexts::passwordTooShort(minLength);
    if (text.length() > maxLength)
        return AccountTexts::passwordTooLong(maxLength);
    return QString();
}

} // namespace AccountRules
