#pragma once

#include "core/NAManager.h"

#include <QJsonObject>
#include <QString>

// The platform requests of the account windows other than the login: SMS codes, their
// check, account lookup and account saves. One builder per kind of request; send posts
// it signed with its path's key word, and the reply object arrives at the receiver's
// slot (null user pointer).
class AccountRequest
{
public:
    // cds sysCode/putCode: an SMS code to `phone`; `type` "sendRegistered" for a number
    // that must be new to the platform, "1" for one that belongs to an account.
    static AccountRequest putCode(const QString &phone, const QString &type);
    // cds sysCode/checkCode.
    static AccountRequest checkCode(const QString &phone, const QString &code);
    // aas user/findUserByNameOrPhone.
    static AccountRequest findUser(const QString &nameOrPhone);
    // aas user/saveOrUpdate with `flag` "1" (a new account).
    static AccountRequest createUser(const QJsonObject &fields);
    // aas user/saveOrUpdate with `flag` "2" (a change of account uiId).
    static AccountRequest updateUser(int uiId, const QJsonObject &fields);

    // The failure text of a reply: `networkText` for an empty one (transport failure),
    // the `msg` when it holds text; empty for a success.
    static QString failureText(const QJsonObject &reply, const QString &networkText);

    const QJsonObject &params() const { return m_params; }

    template <typename Receiver>
    void send(Receiver *receiver, void (Receiver::*slot)(QJsonObject, void *)) const
    {
        auto *manager = new NAManager;
        QObject::connect(manager,
                         QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished),
                         receiver, slot);
        post(manager);
    }

private:
    AccountRequest(const QString &pathWord, const QString &service, const QString &method,
                   const QJsonObject &params);
    void post(NAManager *manager) const;

    QString m_pathWord;
    QString m_service;
    QString m_method;
    QJsonObject m_params;
};
