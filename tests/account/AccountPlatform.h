#pragma once

#include "SimDataSet.h"
#include "SimServices.h"

#include "FakePlatform/FakePlatform.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

// The client's world for an account test: every service of the simulator with its
// seed, answering on a fake platform; "config.ini" of the test's data folder as
// g_pSettings, the data folder prepared as start-up leaves it, and g_pDialogTip. Tests add scripts or routes
// to `platform` for the replies they need beyond the seed.
class AccountPlatform
{
public:
    AccountPlatform();
    ~AccountPlatform();

    bool isReady() const { return m_isReady; }

    FakePlatform platform;
    std::unique_ptr<QSettings> settings;

    // The SMS codes the simulator "sent", as its log lines.
    QStringList smsLog;
    // The crash-report records the simulator received.
    SimErrorLogs &errorLogs() { return m_services->errorLogs; }

    SimDataSet &data() { return m_data; }

    // The requests received for a path word, service and method, in order.
    QList<FakeRequest> requests(const QString &pathWord, const QString &service,
                                const QString &method) const;

    // The two ways a request fails, as test rows: adds the column "refusal" and a row
    // refused with `refusal` and one without an answer (an empty refusal).
    static void addFailureRows(const QString &refusal);
    // In a test of such rows: the reply its row stands for, and the notice it earns
    // ("网络异常，请求失败！" for no answer).
    struct Failure
    {
        FakeReply reply;
        QString notice;
    };
    static Failure fetchFailure();

    // Puts every value of the login state back to its value before any login.
    static void resetLoginState();
    // Before a test: no login state, no saved login records or ticket, no requests.
    void resetForTest();
    // After a test: the home window and every login window are gone.
    static void closeWindows();

private:
    SimDataSet m_data;
    std::unique_ptr<SimServices> m_services;
    bool m_isReady = false;
};
