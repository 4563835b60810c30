#pragma once

#include "FakeMessageServer/FakeMessageServer.h"
#include "FakePlatform/FakePlatform.h"
#include "FakePlatform/FakeQuestions.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <cstdint>

#include <memory>

namespace vz8msg { class vz8msgs; }

// A member on the far side of a course room: a plain message-server client, as another
// member's program would be. Sends JSON objects to the whole room and keeps what the
// room delivers.
class RoomMember : public QObject
{
    Q_OBJECT
public:
    RoomMember(unsigned int userId, unsigned int roomId, quint16 port);
    ~RoomMember() override;

    bool waitJoined();
    void send(const QJsonObject &message);
    // The delivered messages of a type ("203", ...), oldest first.
    QList<QJsonObject> received(const QString &typeId) const;

signals:
    void joined();
    void delivered(QByteArray text);

private:
    class Observer;
    std::unique_ptr<Observer> m_observer;
    std::unique_ptr<vz8msg::vz8msgs> m_client;
    QList<QByteArray> m_texts;
    bool m_isJoined = false;
};

// The controls of the fake keypad station library (tests/fakes/AceSdkFake), loaded by
// path so that the driver's lookup by name finds it. Only in tests that define
// ACE_FAKE_LIBRARY.
class FakeKeypadStation
{
public:
    bool load(const char *libraryPath);
    QStringList callLines() const;

    void (*clear)() = nullptr;
    bool (*reportStation)(std::uint32_t station, std::uint32_t state) = nullptr;
    bool (*answer)(std::uint32_t keypad, std::uint32_t options) = nullptr;

private:
    const char *(*m_calls)() = nullptr;
};

// The answer cards' world: the platform with its question service and upload server, the
// message server, "config.ini" of the test's data folder as g_pSettings, and the login
// state pointed at them.
class AnswerCardWorld
{
public:
    AnswerCardWorld();
    ~AnswerCardWorld();

    bool isReady() const { return m_isReady; }

    // The recorded requests of one path word, service and method.
    QList<FakeRequest> requests(const QString &pathWord, const QString &service, const QString &method) const;

    // A PNG picture file in the test's home folder.
    static QString makePicture(const QString &name, const QColor &colour);

    FakePlatform platform;
    FakeQuestions questions;
    FakeMessageServer messages;
    std::unique_ptr<QSettings> settings;

private:
    bool m_isReady = false;
};
