#pragma once

#include "SimDataSet.h"
#include "SimServices.h"

#include "core/CourseInfo.h"
#include "FakePlatform/FakePlatform.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The payments' world for a test: every service of the simulator over its seed on a
// fake platform, the teacher 1001 logged in, and g_pDialogTip. reset() gives each test
// a fresh simulator and no recorded requests.
class PaymentsWorld
{
public:
    PaymentsWorld();
    ~PaymentsWorld();

    bool isReady() const { return m_isReady; }
    void reset();

    // The parameters (without `sign`) of the requests of one method, in order; only
    // requests with a valid sign count, so a wrongly signed one fails the test.
    QList<QJsonObject> requests(const QString &service, const QString &method) const;
    // A course of the seed as a purchase dialog is handed it: id, name, price and
    // marking price.
    CourseInfo course(int ciId) const;

    SimDataSet data;
    FakePlatform platform;
    // The simulator's log lines of its QR orders ("... pay at <address>"), in order.
    QStringList payLog;
    std::unique_ptr<SimServices> services;

private:
    bool m_isReady = false;
};
