#pragma once

#include <QDate>
#include <QString>

// The small rules of the withdrawal page, kept apart from it so they are tested as
// values.
namespace WithdrawRules {

// The notice of every amount or field the page refuses to send.
QString inputRefusal();   // "输入不符合规范，请重新输入！"

// An amount to withdraw as typed: a number of yuan with at most two decimals, above 0.
bool isAmountAccepted(const QString &typed);

// An account field that holds more than blanks.
bool isFilled(const QString &field);

// The first day of a record range: 1, 2 or 3 calendar months before `today` for the
// range ids 0, 1 and 2 (any other id counts as 0). A day the earlier month lacks
// becomes that month's last day.
QDate rangeBegin(const QDate &today, int rangeId);

// The review state as the record table shows it: "审核中", "已审核", "已拒绝", or empty.
QString auditText(int auditStatus);

// Whether a head-picture address may be fetched: an http or https address with a host.
bool isWebAddress(const QString &address);

} // namespace WithdrawRules
