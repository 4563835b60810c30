/*
 * Builds canned HTTP answers as plain values. The factories start from a default FakeReply and
 * change just what their case needs, so the rest keeps the header's defaults, such as status 200.
 * file() builds on raw() and status(): singleRange() reads the range, and file() decides whether
 * it fits the bytes.
 */
#include "FakeReply.h"

#include <QJsonDocument>

namespace {

// The first and last byte that "bytes=a-b", "bytes=a-" or "bytes=-n" names in a file of
// `size` bytes, the last one cut to the file's end; false for anything else.
bool singleRange(const QByteArray &header, qint64 size, qint64 &first, qint64 &last)
{
    const QByteArray text = header.trimmed();
    if (!text.startsWith("bytes=") || text.contains(','))
        return false;
    const QList<QByteArray> ends = text.mid(6).split('-');
    if (ends.size() != 2 || (ends[0].isEmpty() && ends[1].isEmpty()))
        return false;
    bool isFirstRead = true, isLastRead = true;
    // -1 marks an end left out; a parsed number cannot be negative, since the split has used up
    // every '-'.
    const qint64 a = ends[0].isEmpty() ? -1 : ends[0].toLongLong(&isFirstRead);
    const qint64 b = ends[1].isEmpty() ? -1 : ends[1].toLongLong(&isLastRead);
    if (!isFirstRead || !isLastRead)
        return false;
    // Of 100 bytes, "bytes=-30" gives 70 to 99, and "bytes=90-500" is cut to 90 to 99. A suffix
    // longer than the file starts at 0.
    first = a < 0 ? qMax<qint64>(0, size - b) : a;
    last = (a < 0 || b < 0) ? size - 1 : qMin(b, size - 1);
    return true;
}

} // namespace

FakeReply FakeReply::json(const QJsonObject &object)
{
    FakeReply reply;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

FakeReply FakeReply::raw(const QByteArray &bytes, const QByteArray &contentType)
{
    FakeReply reply;
    reply.contentType = contentType;
    reply.body = bytes;
    return reply;
}

FakeReply FakeReply::status(int httpStatus)
{
    FakeReply reply;
    reply.httpStatus = httpStatus;
    reply.contentType = QByteArrayLiteral("text/plain");
    reply.body = QByteArray::number(httpStatus);
    return reply;
}

FakeReply FakeReply::closeConnection()
{
    FakeReply reply;
    reply.closesConnection = true;
    return reply;
}

FakeReply FakeReply::never()
{
    FakeReply reply;
    reply.isNeverSent = true;
    return reply;
}

FakeReply FakeReply::cutOff(const QByteArray &bytes)
{
    FakeReply reply = raw(bytes, QByteArrayLiteral("application/octet-stream"));
    // The extra 1 keeps the announced length above the body's even for empty bytes: 0 announce 1,
    // 10 announce 21.
    reply.announcedLength = 2 * bytes.size() + 1;
    return reply;
}

FakeReply FakeReply::file(const QByteArray &bytes, const QByteArray &contentType,
                          const QByteArray &rangeHeader)
{
    FakeReply reply = raw(bytes, contentType);
    reply.headers.append({QByteArray("Accept-Ranges"), QByteArray("bytes")});
    const qint64 size = bytes.size();
    qint64 first = 0, last = 0;
    if (!singleRange(rangeHeader, size, first, last))
        return reply;  // no range, or one this host does not split: the whole file
    // Catches an empty file, a start at or past the end, "bytes=-0" (first equals size) and
    // reversed ends such as "bytes=5-2".
    if (first >= size || last < first) {
        FakeReply refused = status(416);
        refused.headers.append({QByteArray("Content-Range"), "bytes */" + QByteArray::number(size)});
        return refused;
    }
    reply.httpStatus = 206;
    // Both ends are inclusive, hence the + 1: 70 to 99 is 30 bytes.
    reply.body = bytes.mid(int(first), int(last - first + 1));
    reply.headers.append({QByteArray("Content-Range"), "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last)
                                               + '/' + QByteArray::number(size)});
    return reply;
}

FakeReply FakeReply::delayed(int ms) const
{
    // Works on a copy, so the reply it is called on stays undelayed.
    FakeReply reply = *this;
    reply.delayMs = ms;
    return reply;
}
