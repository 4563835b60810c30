/*
 * Produces the signature of a request, the escaped forms of its content and the log copy with
 * secrets hidden. Signing takes two steps, first the sorted key=value text and then its MD5, so a
 * caller with a sign text of its own can enter at the second. The functions keep no changing state
 * and leave their arguments as they are.
 */
#include "RequestText.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

QByteArray BuildSignString(const QJsonObject &params, const QString &keyWord)
{
    // Leaves out the key word as well: an empty object signs zero bytes, not "key=" and the word.
    if (params.isEmpty())
        return QByteArray();

    QStringList keys = params.keys();
    std::sort(keys.begin(), keys.end());
    QString text;
    // {"uiId": "7", "Name": "x"} with key word "K" gives "Name=x&uiId=7&key=K". A JSON number 7
    // would give "uiId=&", since toString() does not convert numbers.
    for (const QString &key : keys)
        text += key + QLatin1Char('=') + params.value(key).toString() + QLatin1Char('&');
    text += QStringLiteral("key=") + keyWord;
    return text.toUtf8();
}

QString MakeSign(const QJsonObject &params, const QString &keyWord)
{
    return SignOfText(BuildSignString(params, keyWord));
}

QString SignOfText(const QByteArray &signText)
{
    return QString::fromLatin1(QCryptographicHash::hash(signText, QCryptographicHash::Md5).toHex().toUpper());
}

QByteArray UrlEncode(const QByteArray &bytes)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    QByteArray encoded;
    // In the worst case every byte becomes three, so the appends below need no reallocation.
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // char may be signed: without the cast a byte such as 0xE4 could be negative, and the
        // shift below would index in front of the table.
        const auto byte = static_cast<unsigned char>(c);
        const bool isKept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
                            || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.'
                            || byte == '_' || byte == '~';
        if (isKept) {
            encoded.append(c);
        } else {
            encoded.append('%');
            // 0xE4 splits into 14 and 4 and becomes "%E4".
            encoded.append(hexDigits[byte >> 4]);
            encoded.append(hexDigits[byte & 0x0F]);
        }
    }
    return encoded;
}

QString MaskLogText(const QString &text)
{
    // A field name in quotes, a colon, then a JSON string or a bare scalar. A string cut
    // off by the end of the text (a truncated reply) is masked up to that end. Every
    // name that holds "phone" or "mobile" is a phone number ("tiPhone", "uiPhone", ...).
    static const QRegularExpression secretField(QString::fromLatin1(
        R"re("(password|userPwd|ticketId|sign|code|\w*(?:[Pp]hone|[Mm]obile)\w*)"\s*:\s*)re"
        R"re(("(?:[^"\\]|\\.)*"?|[-+.0-9eE]+|true|false|null))re"));

    QString masked;
    // End of the part of text already copied or masked; everything between it and the next masked
    // value is copied unchanged.
    int copiedUpTo = 0;
    QRegularExpressionMatchIterator it = secretField.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const bool isString = match.captured(2).startsWith(QLatin1Char('"'));
        // Skipping leaves copiedUpTo where it is, so this field is copied whole with the next
        // stretch.
        if (match.captured(1) == QLatin1String("code") && !isString)
            continue;
        // Group 2 is the value alone, so the field name, colon and blanks before it survive.
        masked += text.midRef(copiedUpTo, match.capturedStart(2) - copiedUpTo);
        // Numbers, booleans and null are replaced by this quoted text too, so a masked field
        // always reads as a string.
        masked += QStringLiteral("\"***\"");
        copiedUpTo = match.capturedEnd(2);
    }
    // Copies the whole text when nothing was masked.
    masked += text.midRef(copiedUpTo);
    return masked;
}

QString MaskLogText(const QJsonObject &reply)
{
    return MaskLogText(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
}

QString FormDataQuoted(const QString &text)
{
    QString quoted = text;
    // The order of the three replacements does not matter, as none brings in a character that
    // another looks for.
    quoted.replace(QLatin1Char('"'), QLatin1String("%22"));
    quoted.replace(QLatin1Char('\r'), QLatin1String("%0D"));
    quoted.replace(QLatin1Char('\n'), QLatin1String("%0A"));
    return quoted;
}
