/*
 * Cuts a multipart/form-data body at its boundary lines and reads the part headers it knows. A
 * caller takes the boundary from the Content-Type with boundaryOf() and hands it to parse(), which
 * finds each part's extent and lets parsePart() separate headers from bytes. headerParameter()
 * serves both levels, the request's Content-Type and a part's Content-Disposition.
 */
#include "MultipartForm.h"

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

} // namespace

QByteArray MultipartForm::boundaryOf(const QByteArray &contentType)
{
    const int separator = contentType.indexOf(';');
    if (contentType.left(separator).trimmed().toLower() != "multipart/form-data")
        return QByteArray();
    // A type without ";" has no parameters and so ends in an empty boundary, which parse()
    // refuses.
    return headerParameter(contentType.mid(separator + 1), "boundary").toLatin1();
}

bool MultipartForm::parse(const QByteArray &body, const QByteArray &boundary, QList<Part> &parts)
{
    if (boundary.isEmpty())
        return false;
    const QByteArray delimiter = "--" + boundary;
    // The first delimiter opens the body or follows a preamble line.
    int position = body.startsWith(delimiter) ? 0 : body.indexOf(kLineEnd + delimiter);
    if (position < 0)
        return false;
    if (position > 0)
        position += kLineEnd.size();

    for (;;) {
        position += delimiter.size();
        // This is the one successful exit, so a body that stops before its closing delimiter gives
        // false.
        if (body.mid(position, 2) == "--")
            return true;  // the closing delimiter; an epilogue may follow
        if (body.mid(position, 2) != kLineEnd)
            return false;
        position += 2;
        // The line end before a delimiter belongs to the delimiter, so a part's bytes end ahead of
        // it.
        const int partEnd = body.indexOf(kLineEnd + delimiter, position);
        if (partEnd < 0)
            return false;
        Part part;
        if (!parsePart(body.mid(position, partEnd - position), part))
            return false;
        parts.append(part);
        position = partEnd + kLineEnd.size();
    }
}

bool MultipartForm::parsePart(const QByteArray &rawPart, Part &part)
{
    // A part without headers starts with its empty line at once.
    const int headEnd = rawPart.startsWith(kLineEnd) ? -2 : rawPart.indexOf("\r\n\r\n");
    if (headEnd == -1)
        return false;
    const QByteArray head = headEnd < 0 ? QByteArray() : rawPart.left(headEnd);
    // With headers this skips the four bytes of CR LF CR LF; with headEnd at -2 it skips 2, the
    // lone empty line.
    part.bytes = rawPart.mid(headEnd + 4);

    for (const QByteArray &line : head.split('\n')) {
        // Trimming also drops the CR that the split at LF leaves behind.
        const QByteArray trimmed = line.trimmed();
        const int colon = trimmed.indexOf(':');
        if (trimmed.isEmpty())
            continue;
        if (colon <= 0)
            return false;
        const QByteArray name = trimmed.left(colon).trimmed().toLower();
        const QByteArray value = trimmed.mid(colon + 1).trimmed();
        if (name == "content-type") {
            part.contentType = value;
        } else if (name == "content-disposition") {
            part.name = headerParameter(value, "name");
            part.fileName = headerParameter(value, "filename");
        }
    }
    return true;
}

QString MultipartForm::headerParameter(const QByteArray &headerValue, const QByteArray &name)
{
    // Parameters are "key=value" or "key=\"value\"" separated by ";". A quoted value
    // runs to the next quote, taken literally: Windows paths carry backslashes.
    int position = 0;
    // In `form-data; name="a"; filename="b;c"` the first ";" comes before the first "=", so
    // "form-data" is skipped; "name" and "filename" then follow as keys.
    while (position < headerValue.size()) {
        const int keyEnd = headerValue.indexOf('=', position);
        const int nextSeparator = headerValue.indexOf(';', position);
        if (keyEnd < 0)
            return QString();
        if (nextSeparator >= 0 && nextSeparator < keyEnd) {
            position = nextSeparator + 1;  // a bare word such as "form-data"
            continue;
        }
        const QByteArray key = headerValue.mid(position, keyEnd - position).trimmed().toLower();
        int valueStart = keyEnd + 1;
        int valueEnd = 0;
        const bool isQuoted = headerValue.mid(valueStart, 1) == "\"";
        if (isQuoted) {
            ++valueStart;
            valueEnd = headerValue.indexOf('"', valueStart);
            if (valueEnd < 0)
                return QString();
            // Searching from the closing quote keeps a ";" inside the value from ending it; -1
            // here means no further parameter.
            position = headerValue.indexOf(';', valueEnd);
        } else {
            valueEnd = headerValue.indexOf(';', valueStart);
            if (valueEnd < 0)
                valueEnd = headerValue.size();
            position = valueEnd;
        }
        // Keys are compared whole and in lower case, so "name" does not match "filename", and
        // callers must ask in lower case.
        if (key == name) {
            const QByteArray value = headerValue.mid(valueStart, valueEnd - valueStart);
            return QString::fromUtf8(isQuoted ? value : value.trimmed());
        }
        if (position < 0)
            return QString();
        ++position;
    }
    return QString();
}
