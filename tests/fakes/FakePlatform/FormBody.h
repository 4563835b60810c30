#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// An application/x-www-form-urlencoded body: "name=value" pairs joined by "&", each side
// percent-encoded with "+" for a blank. Names and values come out as UTF-8 text; a pair
// without "=" has the empty value; a repeated name keeps its first value.
class FormBody
{
public:
    static QHash<QString, QString> decode(const QByteArray &body);

private:
    static QString decodeComponent(QByteArray component);
};
