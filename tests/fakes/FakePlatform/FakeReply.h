#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

// What the fake platform answers to one request: a JSON object, raw bytes, an HTTP
// error status, a closed connection, a cut-off body or nothing at all; each optionally
// after a delay.
struct FakeReply
{
    int httpStatus = 200;
    QByteArray contentType = QByteArrayLiteral("application/json;charset=UTF-8");
    QByteArray body;
    bool closesConnection = false;  // close without an answer
    bool isNeverSent = false;       // the connection stays open and silent: a stalled server
    int announcedLength = -1;       // above the body's size: the body is cut off
    int delayMs = 0;
    QList<QPair<QByteArray, QByteArray>> headers;  // further header lines, as sent


    static FakeReply json(const QJsonObject &object);
    static FakeReply raw(const QByteArray &bytes,
                         const QByteArray &contentType = QByteArrayLiteral("text/plain"));
    static FakeReply status(int httpStatus);
    static FakeReply closeConnection();
    // No answer ever: the request hangs until the client gives up on it. Later requests
    // on the same connection wait behind it, as behind a stalled server.
    static FakeReply never();
    // Announces twice the bytes, sends these and closes: a transfer broken midway.
    static FakeReply cutOff(const QByteArray &bytes);
    // A stored file as a file host serves it: whole, or the part that a "Range: bytes=..."
    // header asks for (206), or 416 for a range outside the file. Players seek with ranges.
    static FakeReply file(const QByteArray &bytes, const QByteArray &contentType,
                          const QByteArray &rangeHeader);

    // The same reply, sent that many milliseconds after the request arrived.
    FakeReply delayed(int ms) const;
};
