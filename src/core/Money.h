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

// The text to send for an amount: "12", "12.5", "0.05".
QString yuanText(qint64 fen);

// An amount in yuan as the payment windows show it (and some requests send it): at most
// six significant digits, no trailing zeros, exponent form from a million on
// ("20", "12.5", "1.23457e+06").
QString shortText(double yuan);

} // namespace Money
