#pragma once

#include "FakePlatform/FakePlatform.h"
#include "SimAccountChanges.h"
#include "SimAccounts.h"
#include "SimCourses.h"
#include "SimDataSet.h"
#include "SimKeywords.h"

#include <memory>

// The fake platform answering with the simulator's services over its seed: accounts,
// codes, account changes, courses, sensitive words and uploads. Listening, with the
// client's API and upload server pointed at it, once start() returned true.
class SimulatedPlatform
{
public:
    bool start();

    FakePlatform &fake() { return m_fake; }
    SimDataSet &data() { return m_data; }
    // The requests received for a path word, service and method, in order.
    QList<FakeRequest> requests(const QString &pathWord, const QString &service,
                                const QString &method) const;

private:
    SimDataSet m_data;
    FakePlatform m_fake;
    std::unique_ptr<SimAccounts> m_accounts;
    std::unique_ptr<SimAccountChanges> m_changes;
    std::unique_ptr<SimCourses> m_courses;
    std::unique_ptr<SimKeywords> m_keywords;
};
