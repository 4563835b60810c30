#pragma once

#include "HttpRequest.h"

#include <QByteArray>

// Reads one HTTP/1.x request from the front of a receive buffer. Pure: no socket, no
// state, so a connection calls it again whenever more bytes have arrived.
class HttpRequestParser
{
public:
    enum class Result {
        Incomplete,  // the buffer holds only a beginning; wait for more bytes
        Complete,    // `request` is filled and `consumed` bytes belong to it
        Bad,         // not HTTP we accept: answer 400 and close
        TooLarge,    // header block or body above the limits: answer 413 and close
    };

    static constexpr int kMaxHeaderBytes = 64 * 1024;
    static constexpr qint64 kMaxBodyBytes = 64 * 1024 * 1024;

    static Result parse(const QByteArray &buffer, HttpRequest &request, int &consumed);

private:
    static Result parseHead(const QByteArray &head, HttpRequest &request);
    static Result parseChunkedBody(const QByteArray &buffer, int start, HttpRequest &request,
                                   int &consumed);
};
