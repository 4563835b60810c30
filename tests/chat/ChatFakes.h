#pragma once

#include "FakeFileServer/FakeFileServer.h"
#include "FakeMessageServer/FakeMessageServer.h"
#include "FakePlatform/FakePlatform.h"
#include "SimDataSet.h"
#include "SimServices.h"

#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

#include <memory>

// The platform of the simulator's seed on a fake platform, with the fake message and
// file servers beside it, for the chat tests.
class ChatFakes
{
public:
    ChatFakes();
    ~ChatFakes();

    // Starts the fakes; false with a reason.
    bool start(QString *error);
    // Starts the fakes, logs in as the user and waits until its course rooms are joined
    // and the sensitive words are known; false with a reason.
    bool startAs(int userId, QString *error);
    // Logs this process in as the seeded user and joins its personal room and the rooms
    // of its courses.
    void logIn(int userId);

    // The chat messages the message server got from the user, in arrival order.
    QList<QJsonObject> messagesFrom(int userId) const;
    // The platform requests of the method (of the service, when one is named).
    QList<FakeRequest> requestsOf(const QString &method, const QString &service = QString()) const;

    SimDataSet seed;
    FakePlatform platform;
    FakeMessageServer messages;
    QTemporaryDir store;
    std::unique_ptr<FakeFileServer> files;

private:
    std::unique_ptr<SimServices> m_services;
};
