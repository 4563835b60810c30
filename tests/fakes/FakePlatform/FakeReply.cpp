#include "FakeReply.h"

#include <QJsonDocument>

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
    reply.announcedLength = 2 * bytes.size() + 1;
    return reply;
}

FakeReply FakeReply::delayed(int ms) const
{
    FakeReply reply = *this;
    reply.delayMs = ms;
    return reply;
}
