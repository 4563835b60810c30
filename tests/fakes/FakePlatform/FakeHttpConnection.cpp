/*
 * Turns the bytes of one socket into requests, asks the responder for each reply and writes it
 * back. Incoming data gathers in m_buffer, and processBuffered() cuts complete requests from its
 * front until it needs more bytes, a reply has to wait or the connection is closing. The two flags
 * carry that state between events: while either is set, arriving bytes are kept but not parsed.
 */
#include "FakeHttpConnection.h"

#include "HttpRequestParser.h"

#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace {

QByteArray reasonPhrase(int httpStatus)
{
    switch (httpStatus) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

FakeHttpConnection::FakeHttpConnection(QTcpSocket *socket, Responder responder, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_responder(std::move(responder))
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        m_buffer += m_socket->readAll();
        processBuffered();
    });
    // deleteLater waits for the event loop, since disconnectFromHost() can raise this signal while
    // deliver() is still running.
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Bytes may have come with the connection itself.
    QTimer::singleShot(0, this, [this] {
        m_buffer += m_socket->readAll();
        processBuffered();
    });
}

void FakeHttpConnection::processBuffered()
{
    while (!m_isWaitingForReply && !m_isClosing) {
        HttpRequest request;
        int consumed = 0;
        switch (HttpRequestParser::parse(m_buffer, request, consumed)) {
        // The partial request stays in m_buffer, and the next readyRead parses it again from its
        // start.
        case HttpRequestParser::Result::Incomplete:
            return;
        case HttpRequestParser::Result::Bad:
            sendAndClose(400);
            return;
        case HttpRequestParser::Result::TooLarge:
            sendAndClose(413);
            return;
        case HttpRequestParser::Result::Complete:
            break;
        }
        m_buffer.remove(0, consumed);

        const FakeReply reply = m_responder(request);
        const bool keepsAlive = request.keepsAlive();
        if (reply.isNeverSent) {
            m_isWaitingForReply = true;  // for good: nothing more is read or answered
            return;
        }
        if (reply.delayMs <= 0) {
            deliver(reply, keepsAlive);
            continue;
        }
        m_isWaitingForReply = true;
        QTimer::singleShot(reply.delayMs, this, [this, reply, keepsAlive] {
            m_isWaitingForReply = false;
            deliver(reply, keepsAlive);
            // Requests that arrived during the wait were only buffered and may get no readyRead of
            // their own, so they are taken up here.
            processBuffered();
        });
    }
}

void FakeHttpConnection::deliver(const FakeReply &reply, bool keepsAlive)
{
    if (reply.closesConnection) {
        m_isClosing = true;
        m_socket->disconnectFromHost();
        return;
    }
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.httpStatus) + ' '
                          + reasonPhrase(reply.httpStatus) + "\r\n";
    response += "Content-Type: " + reply.contentType + "\r\n";
    // A body of 400 bytes with announcedLength 1000 goes out under Content-Length 1000; a length
    // not above the body's size is ignored and the real size sent.
    const bool isCutOff = reply.announcedLength > reply.body.size();
    const int length = isCutOff ? reply.announcedLength : reply.body.size();
    response += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const auto &header : reply.headers)
        response += header.first + ": " + header.second + "\r\n";
    response += keepsAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    response += "\r\n" + reply.body;
    m_socket->write(response);
    // After a cut-off body the client still expects the missing bytes, so closing is what ends the
    // reply. disconnectFromHost() lets written data go out first.
    if (!keepsAlive || isCutOff) {
        m_isClosing = true;
        m_socket->disconnectFromHost();
    }
}

void FakeHttpConnection::sendAndClose(int httpStatus)
{
    deliver(FakeReply::status(httpStatus), false);
}
