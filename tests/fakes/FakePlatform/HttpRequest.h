#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// One HTTP/1.x request as the fakes' parser hands it over: the body already freed of
// any chunked transfer coding.
struct HttpRequest
{
    QByteArray method;
    QByteArray target;   // origin form, as sent: path and query, percent escapes kept
    QByteArray version;  // "HTTP/1.1" or "HTTP/1.0"
    QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
    QByteArray body;

    // The value of the first header of that lower-case name; empty when absent.
    QByteArray header(const QByteArray &lowerName) const
    {
        for (const auto &entry : headers) {
            if (entry.first == lowerName)
                return entry.second;
        }
        return QByteArray();
    }

    // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 only when asked to.
    bool keepsAlive() const
    {
        const QByteArray connection = header("connection").toLower();
        if (version == "HTTP/1.0")
            return connection.contains("keep-alive");
        return !connection.contains("close");
    }
};
