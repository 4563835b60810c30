#pragma once

#include <QJsonValue>

// Numbers of platform replies, which come as JSON numbers or as decimal texts for the
// same key. Anything else (missing, null, another kind, a text that is no number) reads
// as `fallback`.
namespace JsonNumber {

// A JSON number with a fraction is no integer either.
int toInt(const QJsonValue &value, int fallback = 0);
double toDouble(const QJsonValue &value, double fallback = 0);

} // namespace JsonNumber
