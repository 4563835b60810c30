/*
 * Splits the body on "&" and "=" before decoding either side, so an escaped "%26" or "%3D" stays
 * part of its name or value.
 */
#include "FormBody.h"

#include <QList>

QHash<QString, QString> FormBody::decode(const QByteArray &body)
{
    QHash<QString, QString> fields;
    const QList<QByteArray> pairs = body.split('&');
    for (const QByteArray &pair : pairs) {
        if (pair.isEmpty())
            continue;
        const int equals = pair.indexOf('=');
        const QString name = decodeComponent(equals < 0 ? pair : pair.left(equals));
        const QString value = equals < 0 ? QString() : decodeComponent(pair.mid(equals + 1));
        if (!fields.contains(name))
            fields.insert(name, value);
    }
    return fields;
}

QString FormBody::decodeComponent(QByteArray component)
{
    // Must come before percent decoding, or a plus sent as "%2B" would turn into a blank as well.
    component.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(component));
}
