#pragma once

#include "core/NAManager.h"

#include <QJsonObject>
#include <QString>

// One signed request to a service of the platform: a form post with a JSON reply, and
// the one road every platform request of the client takes. Built once, sent by send()
// through a new NAManager, which deletes itself after the reply. The reply object
// reaches the receiver's slot with the user pointer given to send() (null unless one
// was), or nobody once the receiver is gone.
//
//     PlatformRequest("aas", "user", "getUserInfoById", {{"uiId", id}})
//         .send(this, &FormX::slot_query_reply_finished);
class PlatformRequest
{
public:
    PlatformRequest(const QString &pathWord, const QString &service, const QString &method,
                    const QJsonObject &params);

    // The request goes to this API host instead of g_strServerIp.
    PlatformRequest &onHost(const QString &apiHost);
    // `sign` is made over this text, which the caller writes itself, instead of the
    // sign text of the parameters.
    PlatformRequest &signedOver(const QByteArray &signText);

    const QString &pathWord() const { return m_pathWord; }
    const QString &service() const { return m_service; }
    const QString &method() const { return m_method; }
    // The parameters without `sign`; every value is a string.
    const QJsonObject &params() const { return m_params; }

    // `slot` takes (QJsonObject, void *) or only the QJsonObject. The manager is returned
    // for further receivers of the same reply, connected right away.
    template <typename Receiver, typename Slot>
    NAManager *send(Receiver *receiver, Slot slot, void *userData = nullptr) const
    {
        auto *manager = new NAManager;
        QObject::connect(manager,
                         QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished),
                         receiver, slot);
        post(manager, userData);
        return manager;
    }
    // For a request whose reply nobody reads.
    void send() const;

    // What a reply from the platform that never came is called when the caller names
    // nothing closer: "网络异常，请求失败！".
    static QString networkFailure();
    // The failure a reply reports: `networkText` for an empty one (no answer, or no
    // JSON object), the `msg` when it holds text; empty for a success.
    static QString failureText(const QJsonObject &reply,
                               const QString &networkText = networkFailure());

private:
    void post(NAManager *manager, void *userData) const;

    QString m_pathWord;
    QString m_service;
    QString m_method;
    QJsonObject m_params;
    QString m_apiHost;   // empty: g_strServerIp
    QByteArray m_ownSignText;   // null: the parameters' sign text
};
