#pragma once

#include <QString>

// The checks of an SMS invitation before it is sent: what the user typed, and whether
// the balance covers the messages beyond the free ones. Only a hint: the platform
// charges and refuses for itself. Money is counted in fen.
namespace InvitationCheck {

enum class Problem { None, NoPhone, NoMessage, LowBalance };

// How many numbers a phone text holds: the pieces between ASCII commas, empty pieces
// counted too (a full-width comma separates nothing).
int numberCount(const QString &phones);

// The balance (whole yuan) pays for `count` messages when `freeCount` are free and each
// further one costs `priceYuan`.
bool balanceCovers(int count, int balanceYuan, int freeCount, double priceYuan);

// The first problem of the texts (trimmed here), or None.
Problem problemOf(const QString &phones, const QString &message, int balanceYuan, int freeCount,
                  double priceYuan);

// "请填写手机号！", "请填写信息内容！", "余额不足，请先充值！"; empty for None.
QString textOf(Problem problem);

} // namespace InvitationCheck
