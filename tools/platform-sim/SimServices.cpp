/*
 * Builds the simulator's services and installs them on one platform, in an order set by what they
 * need from each other. Each add() leaves the new service at the back of `m_services`, where
 * install() picks up a pointer if a later service or a member needs it. The log functions given to
 * the constructor are kept until then.
 */
#include "SimServices.h"

#include "SimAccountChanges.h"
#include "SimAccounts.h"
#include "SimCalendar.h"
#include "SimChatRecords.h"
#include "SimClassReports.h"
#include "SimClassroom.h"
#include "SimCourseChanges.h"
#include "SimCloudDisk.h"
#include "SimCourseMembers.h"
#include "SimCoursePurchase.h"
#include "SimCourses.h"
#include "SimGifts.h"
#include "SimDataSet.h"
#include "SimApplications.h"
#include "SimKeywords.h"
#include "SimNotices.h"
#include "SimPayments.h"
#include "SimRecordings.h"
#include "SimResourceSales.h"
#include "SimSchool.h"
#include "SimUserInfo.h"
#include "SimUserSearch.h"
#include "SimWithdrawals.h"

#include "FakePlatform/FakeQuestions.h"

SimServices::SimServices(SimDataSet &data, SimSmsCodes::LogLine smsLog, SimSmsCodes::LogLine payLog)
    : m_data(data), m_smsLog(std::move(smsLog)), m_payLog(std::move(payLog))
{
}

void SimServices::install(FakePlatform &platform)
{
    add<SimAccounts>(platform, m_data);
    // back() is the service just added, so such a cast must directly follow its add(); with
    // another add() in between, static_cast would give a pointer of the wrong type without any
    // error.
    m_accounts = static_cast<SimAccounts *>(m_services.back().get());
    // An empty log function is replaced by one that does nothing, as calling an empty
    // std::function throws.
    add<SimNotices>(platform, m_data, m_smsLog ? m_smsLog : [](const QString &) {});
    auto *notices = static_cast<SimNotices *>(m_services.back().get());
    // The course search shows the user's waiting applications to join.
    add<SimCourses>(platform, m_data, notices);
    add<SimCourseChanges>(platform, m_data);
    add<SimUserInfo>(platform, m_data);
    add<SimKeywords>(platform, m_data);
    add<SimCourseMembers>(platform, m_data);
    add<SimSmsCodes>(platform, m_data, m_smsLog ? m_smsLog : [](const QString &) {});
    errorLogs.install(platform);
    // findUserByNameOrPhone serves both its callers: the home window's paged search and
    // the password reset, which asks with a whole phone number and so finds that one
    // account first.
    add<SimUserSearch>(platform, m_data);
    add<SimApplications>(platform, m_data, *notices);
    add<SimSchool>(platform, m_data);
    add<SimChatRecords>(platform, m_data);
    m_chatRecords = static_cast<SimChatRecords *>(m_services.back().get());
    add<SimAccountChanges>(platform, m_data);
    auto *accountChanges = static_cast<SimAccountChanges *>(m_services.back().get());
    add<SimCloudDisk>(platform, m_data);
    // Needed twice below: the resource sales and the recordings both work on this one disk.
    auto *disk = static_cast<SimCloudDisk *>(m_services.back().get());
    m_cloudDisk = disk;
    add<SimClassroom>(platform, m_data);
    add<SimCalendar>(platform, m_data);
    add<FakeQuestions>(platform);
    // Must come before the class reports, resource sales, course purchase and gifts, which take it
    // by reference and so share one set of balances.
    add<SimPayments>(platform, m_data, m_payLog);
    m_payments = static_cast<SimPayments *>(m_services.back().get());
    add<SimClassReports>(platform, m_data, *m_payments);
    add<SimResourceSales>(platform, *disk, *m_payments);
    add<SimCoursePurchase>(platform, m_data, *m_payments);
    m_coursePurchase = static_cast<SimCoursePurchase *>(m_services.back().get());
    // Connected only here because the account changes are added before the course purchase exists.
    // The lambda reads `m_coursePurchase` through `this` at each registration, so this object must
    // still exist then.
    accountChanges->setOnRegistered([this](int uiId) { m_coursePurchase->giveWelcomeCoupons(uiId); });
    add<SimGifts>(platform, m_data, *m_payments);
    m_gifts = static_cast<SimGifts *>(m_services.back().get());
    add<SimWithdrawals>(platform, m_data);
    m_withdrawals = static_cast<SimWithdrawals *>(m_services.back().get());
    // Last: its course/saveOrUpdate answers the live switch and hands the rest on.
    add<SimRecordings>(platform, m_data, *disk);
    m_recordings = static_cast<SimRecordings *>(m_services.back().get());
}
