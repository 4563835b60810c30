#pragma once

// The text forms of a platform request: the sign text over its parameters, the
// percent-encoding of its body, and the masking of secrets before a body or a reply
// reaches a log line.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The sign text of a parameter object: "key=value&" for every key in ascending order
// (compared by UTF-16 code unit, so upper-case keys come before lower-case ones),
// then "key=" and the key word. A value that is not a JSON string counts as the empty
// text. An empty object gives the empty text.
QByteArray BuildSignString(const QJsonObject &params, const QString &keyWord);

// The upper-case hexadecimal MD5 of the sign text's UTF-8 bytes: the value of `sign`.
QString MakeSign(const QJsonObject &params, const QString &keyWord);
// The value of `sign` for a sign text that its caller writes itself.
QString SignOfText(const QByteArray &signText);

// Percent-encodes every byte except ASCII letters, digits and "-", ".", "_", "~";
// an escape is "%" and two upper-case hexadecimal digits, so a blank becomes "%20".
QByteArray UrlEncode(const QByteArray &bytes);

// A copy of a request body or reply text fit for a log line: the value of every JSON
// field named password, userPwd, ticketId, sign or code, and of every field whose name
// holds "phone" or "mobile" (tiPhone, uiPhone, ...), reads "***". A `code` that is a
// JSON number stays: that is the reply's status, not an SMS code.
QString MaskLogText(const QString &text);
// The same for a reply object, as compact JSON.
QString MaskLogText(const QJsonObject &reply);

// A text fit to stand between the quotes of a multipart header parameter (a part's
// file name): '"', CR and LF are percent-encoded as forms do ("%22", "%0D", "%0A"), so
// a name cannot end the parameter or the header; everything else, backslashes of a
// Windows path included, stays as it is.
QString FormDataQuoted(const QString &text);
