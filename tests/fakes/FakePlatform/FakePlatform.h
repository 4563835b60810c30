#pragma once

#include "FakeReply.h"
#include "FakeRequest.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

#include <functional>

struct HttpRequest;

// The platform's HTTP API and upload server, on 127.0.0.1 at a port the system picks.
//
// API requests are form posts to "/<path word>/sys/execute" with `service`, `method`
// and `params` (JSON text). The fake checks `sign` against the key words it was given,
// records the request and answers, in this order: the next scripted reply for the
// request's path word, service and method; else, when the sign is wrong, an error
// reply; else the route's handler; else an error reply naming the unknown request.
//
// Uploads: a multipart post to "/uds/upload" whose part "imgfile" is stored; the
// reply is {"msg":"","filename":"<stored path>"}. Stored files come back by GET from
// "/uds/upload<stored path>". Scripts for these use the keys of FakeRequest.h.
//
// Lives on the thread that created it; tests and the simulator run it on their main
// thread beside the client.
class FakePlatform : public QObject
{
    Q_OBJECT

public:
    // Takes the decoded parameters (sign included) and returns the reply object.
    using Handler = std::function<QJsonObject(const QJsonObject &params)>;

    explicit FakePlatform(QObject *parent = nullptr);

    // Listens on 127.0.0.1; port 0 lets the system pick one.
    bool listen(quint16 port = 0);
    quint16 port() const;
    QString hostAndPort() const;  // "127.0.0.1:<port>", the form of "set/ServerIp"

    // Path word to signing key word; a path word missing here fails every sign.
    void setSignKeyWords(const QHash<QString, QString> &keyWordByPathWord);

    void addRoute(const QString &pathWord, const QString &service, const QString &method,
                  Handler handler);
    // The handler installed for the request, empty when none: a later route may answer
    // its own kind of the request and hand the rest to it.
    Handler route(const QString &pathWord, const QString &service, const QString &method) const;

    // A page of the fake's own outside the API paths, for a person or a test to act as
    // the platform's far side (a payer scanning a code): a GET of `path` is answered by
    // `handler` with the decoded query. Such requests are not recorded.
    using GetHandler = std::function<FakeReply(const QUrlQuery &query)>;
    void addGetRoute(const QString &path, GetHandler handler);

    // Answers the next `times` matching requests with `reply` (times < 0: all of them).
    void script(const QString &pathWord, const QString &service, const QString &method,
                const FakeReply &reply, int times = 1);

    // Drops every scripted reply not yet given.
    void clearScripts() { m_scripts.clear(); }

    QList<FakeRequest> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // A fake that runs for hours (the simulator) keeps no list: uploads would pile up in
    // memory. Listeners of requestReceived see every request either way.
    void setKeepsRequests(bool keepsRequests) { m_keepsRequests = keepsRequests; }

    void storeFile(const QString &storedPath, const QByteArray &bytes);
    QByteArray storedFile(const QString &storedPath) const { return m_files.value(storedPath); }

    // The updater's version service (svs/software/getSoftwareVersionsTop): the newest
    // client is `version`, its installer stored at `storedPath` with the detached
    // signature beside it at storedPath + ".sig" (none stored when `signature` is null).
    // The reply names the installer's download URL on this fake.
    void publishSoftware(const QString &version, const QString &storedPath,
                         const QByteArray &installer, const QByteArray &signature);

    // Reply objects in the platform's shape.
    static QJsonObject okReply(const QJsonValue &body = QJsonObject());
    static QJsonObject errorReply(const QString &message, int code = 1);

signals:
    // Each request once it is complete, before it is answered; the listener gets its own
    // copy, and whatever it does to the fake's list changes nothing of the answer.
    void requestReceived(const FakeRequest &request);

private:
    struct Script
    {
        FakeReply reply;
        int timesLeft;
    };

    FakeReply answer(const HttpRequest &request);
    FakeReply answerApi(const QString &pathWord, const HttpRequest &request);
    FakeReply answerUpload(const HttpRequest &request);
    FakeReply answerStoredFile(const QString &storedPath, const HttpRequest &request);
    void record(const FakeRequest &request);
    bool takeScript(const FakeRequest &request, FakeReply &scripted);
    bool isSignValid(const QString &pathWord, const FakeRequest &request) const;
    QString newStoredPath(const QString &fileName);

    QTcpServer m_server;
    QHash<QString, QString> m_keyWords;
    QHash<QString, Handler> m_routes;          // "<word>/<service>/<method>"
    QHash<QString, GetHandler> m_getRoutes;    // by path
    QHash<QString, QList<Script>> m_scripts;   // same keys
    QList<FakeRequest> m_requests;
    bool m_keepsRequests = true;
    QHash<QString, QByteArray> m_files;        // stored path -> bytes
    int m_storedCount = 0;
};
