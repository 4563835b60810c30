#pragma once

#include <QString>
#include <QtGlobal>

// Amounts of money as the platform takes them: yuan with at most two decimals, kept and
// compared in fen (hundredths), never as doubles.
namespace Money {

// The fen of a typed amount such as "12", "12.5" or "0.05" (blanks around it allowed);
// false for anything else: no number, a sign, more than two decimals, exponents, or
// more than `maxFen`.
bool parseYuan(const QString &text, qint64 maxFen, qint64 *fen);

// The text to show and send for an amount: "12", "12.5", "0.05", "-3.2", "12345.67".
QString yuanText(qint64 fen);

// The same with both decimals always: "12.50", "0.05", "-3.20", "12.00".
QString fixedText(qint64 fen);

// The fen of an amount the platform gave in yuan as a number, rounded to the nearest fen
// (12345.67 arrives as 12345.669999...); 0 for a value that is no number.
qint64 fenOf(double yuan);

// An amount the platform gave in yuan, shown and sent to the fen: yuanText(fenOf(yuan)).
// A price of 12345.67 stays "12345.67", 1234567.8 stays "1234567.8".
QString amountText(double yuan);

} // namespace Money
