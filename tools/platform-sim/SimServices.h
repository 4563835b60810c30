#pragma once

#include "SimErrorLogs.h"
#include "SimSmsCodes.h"

#include <memory>
#include <utility>
#include <vector>

class FakePlatform;
class SimDataSet;

// Every service of the simulator, answering on one fake platform: the one list of
// routes that the simulator program and the tests install. A new service is one line
// in install().
class SimServices
{
public:
    // `smsLog` receives the lines of the SMS codes the simulator "sends".
    explicit SimServices(SimDataSet &data, SimSmsCodes::LogLine smsLog = {});

    // Adds every route to the platform, once; this object must outlive the platform.
    void install(FakePlatform &platform);

    // The crash-report records received.
    SimErrorLogs errorLogs;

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
    std::vector<std::shared_ptr<void>> m_services;
};
