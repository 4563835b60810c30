#pragma once

#include "core/NAManager.h"
#include "core/PlatformApi.h"

#include <QJsonObject>
#include <QString>

struct ResourceNode;

// Sends one request of the file service's `fileResource` object, signed as every platform
// request; its reply reaches `slot` with `node`, the folder or file the request was made
// for, so the reply changes that node whatever the user looks at by then. The receiver
// going away drops the reply; the node stays valid as long as the page's store.
template <typename Receiver>
void sendFileResource(const QString &method, const QJsonObject &params, Receiver *receiver,
                      void (Receiver::*slot)(QJsonObject, void *), ResourceNode *node)
{
    auto *manager = new NAManager;
    QObject::connect(manager, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished), receiver, slot);
    manager->Request(PlatformApi::serviceUrl(QStringLiteral("fms")),
                     PlatformApi::signedBody(QStringLiteral("fms"), QStringLiteral("fileResource"), method, params),
                     NAManager::ModeFormPost, node, QString());
}
