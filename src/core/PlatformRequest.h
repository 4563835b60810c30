#pragma once

#include "core/NAManager.h"

#include <QJsonObject>
#include <QString>

// One signed request to a service of the platform: a form post with a JSON reply.
// Built once, sent by send() through a new NAManager, which deletes itself after the
// reply. The reply object reaches the receiver's slot with a null user pointer, or
// nobody once the receiver is gone.
//
//     PlatformRequest("aas", "user", "getUserInfoById", {{"uiId", id}})
//         .send(this, &FormX::slot_query_reply_finished);
class PlatformRequest
{
public:
    PlatformRequest(const QString &pathWord, const QString &service, const QString &method,
                    const QJsonObject &params);

    const QString &pathWord() const { return m_pathWord; }
    const QString &service() const { return m_service; }
    const QString &method() const { return m_method; }
    // The parameters without `sign`; every value is a string.
    const QJsonObject &params() const { return m_params; }

    // `userData` comes back beside the reply; the receiver must keep it valid.
    template <typename Receiver>
    void send(Receiver *receiver, void (Receiver::*slot)(QJsonObject, void *), void *userData = nullptr) const
    {
        auto *manager = new NAManager;
        QObject::connect(manager,
                         QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished),
                         receiver, slot);
        post(manager, userData);
    }
    // For a request whose reply nobody reads.
    void send() const;

    // The failure a reply reports: `networkText` for an empty one (no answer, or no
    // JSON object), the `msg` when it holds text; empty for a success.
    static QString failureText(const QJsonObject &reply, const QString &networkText);

private:
    void post(NAManager *manager, void *userData = nullptr) const;

    QString m_pathWord;
    QString m_service;
    QString m_method;
    QJsonObject m_params;
};
