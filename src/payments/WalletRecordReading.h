#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// How the wallet pages read a record's values from the platform's JSON: a value of the
// wrong type reads as 0, 0.0 or an empty text, a time that is not
// "yyyy-MM-dd hh:mm:ss" as an invalid one.
namespace WalletRecordReading {

// A whole number; a fractional one reads as 0 too.
int integer(const QJsonObject &row, const char *key);
double amount(const QJsonObject &row, const char *key);
QString text(const QJsonObject &row, const char *key);
QDateTime time(const QJsonObject &row, const char *key);

} // namespace WalletRecordReading
