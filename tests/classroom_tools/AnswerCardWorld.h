#pragma once

#include "FakeMessageServer/FakeMessageServer.h"
#include "FakePlatform/FakePlatform.h"
#include "FakePlatform/FakeQuestions.h"
#include "FakeKeypadStation.h"
#include "RoomMember.h"

#include <QColor>
#include <QList>
#include <QSettings>
#include <QString>

#include <memory>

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
