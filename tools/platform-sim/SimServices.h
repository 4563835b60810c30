#pragma once

#include "SimErrorLogs.h"
#include "SimSmsCodes.h"

#include <memory>
#include <utility>
#include <vector>

class FakePlatform;
class SimAccounts;
class SimDataSet;
class SimChatRecords;
class SimCloudDisk;
class SimCoursePurchase;
class SimGifts;
class SimPayments;
class SimRecordings;
class SimWithdrawals;

// Every service of the simulator, answering on one fake platform: the one list of
// routes that the simulator program and the tests install. A new service is one line
// in install().
class SimServices
{
public:
    // `smsLog` receives the lines of the SMS codes the simulator "sends", `payLog` the
    // addresses that pay its QR orders.
    explicit SimServices(SimDataSet &data, SimSmsCodes::LogLine smsLog = {}, SimSmsCodes::LogLine payLog = {});

    // Adds every route to the platform, once; this object must outlive the platform.
    void install(FakePlatform &platform);

    // The logins and their tickets, which the message server checks joins against; null
    // before install().
    SimAccounts *accounts() const { return m_accounts; }
    // The crash-report records received.
    SimErrorLogs errorLogs;
    // The money service, for a test to pay its QR orders; null before install().
    SimPayments *payments() const { return m_payments; }
    // Course purchases with their coupons and visit records, and gifts; null before
    // install().
    SimCoursePurchase *coursePurchase() const { return m_coursePurchase; }
    SimGifts *gifts() const { return m_gifts; }
    // Recording and live broadcast, for the simulator to list what its recording centre
    // stored; null before install().
    SimRecordings *recordings() const { return m_recordings; }

    // The cloud disk, for the simulator to store its sample files; null before install().
    SimCloudDisk *cloudDisk() const { return m_cloudDisk; }
    // The chat records, which keep what the message server relays; null before install().
    SimChatRecords *chatRecords() const { return m_chatRecords; }

    // Withdrawals; its notify hook carries the WeChat binding event to the message
    // server. Null before install().
    SimWithdrawals *withdrawals() const { return m_withdrawals; }

private:
    template <typename Service, typename... Args>
    void add(FakePlatform &platform, Args &&...args)
    {
        auto service = std::make_shared<Service>(std::forward<Args>(args)...);
        service->install(platform);
        m_services.push_back(std::move(service));
    }

    SimDataSet &m_data;
    SimSmsCodes::LogLine m_smsLog;
    SimSmsCodes::LogLine m_payLog;
    std::vector<std::shared_ptr<void>> m_services;
    SimAccounts *m_accounts = nullptr;
    SimPayments *m_payments = nullptr;
    SimCoursePurchase *m_coursePurchase = nullptr;
    SimGifts *m_gifts = nullptr;
    SimRecordings *m_recordings = nullptr;
    SimWithdrawals *m_withdrawals = nullptr;
    SimChatRecords *m_chatRecords = nullptr;
    SimCloudDisk *m_cloudDisk = nullptr;
};
