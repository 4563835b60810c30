/*
 * Decides from the front of a receive buffer whether one whole HTTP request has arrived, and takes
 * it apart if so. parse() finds the empty line that ends the head, parseHead() checks and splits
 * it, and the headers then choose between a body of fixed length and parseChunkedBody(). Each call
 * starts over from the first byte, as no progress is kept between calls. `consumed` is written on
 * Complete alone, so a caller must not use it after another result.
 */
#include "HttpRequestParser.h"

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool isAllowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                               || (c >= '0' && c <= '9') || QByteArray("!#$%&'*+-.^_`|~").contains(c);
        if (!isAllowed)
            return false;
    }
    return true;
}

// Decimal digits only; -1 for anything else or a value above the body limit.
qint64 parseContentLength(const QByteArray &text)
{
    // Eighteen digits stay below the qint64 maximum of about 9.2e18, so the sum cannot overflow;
    // parse() compares the value with the body limit.
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A chunk-size line: hexadecimal digits, then optionally ";" and extensions.
qint64 parseChunkSize(const QByteArray &line)
{
    const int extension = line.indexOf(';');
    const QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
    // Eight hex digits reach 4294967295 at most, which qint64 holds. "1A;x=y" is cut to "1A" and
    // gives 1 * 16 + 10 = 26.
    if (digits.isEmpty() || digits.size() > 8)
        return -1;
    qint64 value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

HttpRequestParser::Result HttpRequestParser::parse(const QByteArray &buffer,
                                                   HttpRequest &request, int &consumed)
{
    // Empty lines before a request line are allowed and skipped.
    int start = 0;
    while (buffer.mid(start, 2) == kLineEnd)
        start += 2;

    const int headEnd = buffer.indexOf("\r\n\r\n", start);
    // Without the size check, a sender that never ends its head would get Incomplete forever.
    if (headEnd < 0)
        return buffer.size() - start > kMaxHeaderBytes ? Result::TooLarge : Result::Incomplete;
    if (headEnd - start > kMaxHeaderBytes)
        return Result::TooLarge;

    // Clears what an earlier call may have left, since parseHead() appends to the header list.
    request = HttpRequest();
    const Result head = parseHead(buffer.mid(start, headEnd - start), request);
    if (head != Result::Complete)
        return head;

    const int bodyStart = headEnd + 4;
    const QByteArray transferEncoding = request.header("transfer-encoding");
    const QByteArray contentLength = request.header("content-length");
    if (!transferEncoding.isEmpty()) {
        // Chunked is the one coding accepted, and a Content-Length beside it is refused because
        // the two could name different body ends.
        if (transferEncoding.trimmed().toLower() != "chunked" || !contentLength.isEmpty())
            return Result::Bad;
        return parseChunkedBody(buffer, bodyStart, request, consumed);
    }

    qint64 length = 0;
    if (!contentLength.isEmpty()) {
        length = parseContentLength(contentLength);
        if (length < 0)
            return Result::Bad;
        if (length > kMaxBodyBytes)
            return Result::TooLarge;
    }
    if (buffer.size() - bodyStart < length)
        return Result::Incomplete;
    // The limit check above keeps length within int.
    request.body = buffer.mid(bodyStart, static_cast<int>(length));
    // Bytes beyond the body stay uncounted: they may begin the next request.
    consumed = bodyStart + static_cast<int>(length);
    return Result::Complete;
}

HttpRequestParser::Result HttpRequestParser::parseHead(const QByteArray &head,
                                                       HttpRequest &request)
{
    // Every line but the last ends in "\r" (the head was cut before its final CR LF); a
    // bare LF inside the head is not HTTP.
    QList<QByteArray> lines = head.split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].endsWith('\r'))
            return Result::Bad;
        lines[i].chop(1);
    }

    const QList<QByteArray> requestLine = lines.first().split(' ');
    // Exactly one blank may stand between the three parts: a doubled blank makes a fourth, empty
    // piece and is refused.
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || !requestLine[1].startsWith('/')
        || (requestLine[2] != "HTTP/1.1" && requestLine[2] != "HTTP/1.0"))
        return Result::Bad;
    request.method = requestLine[0];
    request.target = requestLine[1];
    request.version = requestLine[2];

    QByteArray seenContentLength;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const int colon = line.indexOf(':');
        // A blank before the colon fails too, as in "Host : a", because isToken() allows no
        // blanks.
        if (colon <= 0 || !isToken(line.left(colon)))
            return Result::Bad;  // also a folded continuation line, which starts blank
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Two different lengths would let two readers see two different bodies.
        if (name == "content-length") {
            if (!seenContentLength.isNull() && seenContentLength != value)
                return Result::Bad;
            seenContentLength = value;
        }
        request.headers.append({name, value});
    }
    return Result::Complete;
}

HttpRequestParser::Result HttpRequestParser::parseChunkedBody(const QByteArray &buffer,
                                                              int start, HttpRequest &request,
                                                              int &consumed)
{
    int position = start;
    QByteArray body;
    // Traced for "3\r\nabc\r\n0\r\n\r\n" from position 0: size 3, data at 3, next size line at 8;
    // then size 0, trailers from 11, the empty line right there, and consumed is 13.
    for (;;) {
        const int lineEnd = buffer.indexOf(kLineEnd, position);
        if (lineEnd < 0)
            return buffer.size() - position > kMaxHeaderBytes ? Result::Bad : Result::Incomplete;
        const qint64 size = parseChunkSize(buffer.mid(position, lineEnd - position));
        if (size < 0)
            return Result::Bad;
        // Checked before the chunk's data has arrived, so an oversized chunk is refused at its
        // size line; it also keeps the int casts below in range.
        if (body.size() + size > kMaxBodyBytes)
            return Result::TooLarge;
        position = lineEnd + 2;

        if (size == 0) {
            // Trailer fields until an empty line; they carry nothing we use.
            for (;;) {
                const int trailerEnd = buffer.indexOf(kLineEnd, position);
                if (trailerEnd < 0)
                    return Result::Incomplete;
                const bool isLast = trailerEnd == position;
                position = trailerEnd + 2;
                if (isLast)
                    break;
            }
            request.body = body;
            consumed = position;
            return Result::Complete;
        }

        // The 2 is the CR LF that closes each chunk's data and is not part of the body.
        if (buffer.size() - position < size + 2)
            return Result::Incomplete;
        if (buffer.mid(position + static_cast<int>(size), 2) != kLineEnd)
            return Result::Bad;
        body += buffer.mid(position, static_cast<int>(size));
        position += static_cast<int>(size) + 2;
    }
}
