// The purchase dialog's record of a balance purchase in the platform's visit
// statistics: the course's online school, the public and the own address.
#include "payments/DialogBuyCourse.h"

#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "payments/VisitRecord.h"

#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QSettings>
#include <QTimer>

namespace {
// The outside page gets this long; without it the record goes without its address.
constexpr int kPageWaitMs = 5000;
}

// Runs from slot_reply_update_balance() once the balance has paid. From here each reply starts the
// next step: course lookup, page read, visit record. Every way through ends in accept(), because
// the course is bought by then.
void DialogBuyCourse::queryCourseInfo()
{
    PlatformRequest(QStringLiteral("rms"), QStringLiteral("course"), QStringLiteral("findCourseinfoById"),
                    {{"ciId", QString::number(m_course.ciId)}})
        .send(this, &DialogBuyCourse::slot_findCourseinfoById_reply);
}

void DialogBuyCourse::slot_findCourseinfoById_reply(QJsonObject obj, void *)
{
    // A failed lookup leaves no school to record, so the record is skipped and the dialog still
    // ends accepted.
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("查询课程信息失败！"))) {
        accept();
        return;
    }
    m_nVisitCourseOrg = JsonNumber::toInt(obj.value("body").toObject().value("niId"));
    // Taken before the page read, which can last five seconds, so that wait does not shift the
    // record. Both nvhDate and nvhTime are formatted from this one value.
    m_visitTime = QDateTime::currentDateTime();
    readPublicAddress();
}

void DialogBuyCourse::readPublicAddress()
{
    const QString page = g_pSettings ? g_pSettings->value(VisitRecord::pageSetting()).toString() : QString();
    const QUrl url(page);
    // Without a usable page the record still goes out, with an empty public address. A setting
    // that lacks http or https counts as no page.
    if (page.isEmpty() || !url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) {
        sendVisit(QString());
        return;
    }
    m_pageReader = new QNetworkAccessManager(this);
    QNetworkReply *reply = m_pageReader->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { publicAddressRead(reply); });
    // The reply is the timer's context: once it is deleted, the pending abort is dropped with it.
    // An abort makes the reply emit finished(), so a timeout also reaches publicAddressRead() and
    // the chain goes on.
    QTimer::singleShot(kPageWaitMs, reply, &QNetworkReply::abort);
}

void DialogBuyCourse::publicAddressRead(QNetworkReply *reply)
{
    // Any error, the timeout's abort included, becomes an empty page and does not end the chain.
    const QString page = reply->error() == QNetworkReply::NoError ? QString::fromLocal8Bit(reply->readAll())
                                                                  : QString();
    // The code runs inside the reply's own signal, so neither the reply nor the manager that owns
    // it may be deleted on the spot.
    reply->deleteLater();
    m_pageReader->deleteLater();
    m_pageReader = nullptr;
    sendVisit(VisitRecord::addressFromPage(page));
}

void DialogBuyCourse::sendVisit(const QString &publicAddress)
{
    PlatformRequest(QStringLiteral("mbs"), QStringLiteral("visitStatis"), QStringLiteral("saveVisit"),
                    {{"nvhDate", m_visitTime.toString("yyyy-MM-dd")},
                     {"nvhTime", m_visitTime.toString("yyyy-MM-dd hh:mm:ss")},
                     {"niId", QString::number(m_nVisitCourseOrg)},
                     {"nvhFromSource", "1"},
                     {"nvhFromAddress", publicAddress},
                     {"nvhFromIp", localIpAddress()},
                     {"nvhType", "2"}})
        .send(this, &DialogBuyCourse::slot_reply_commit_visit_statistics_info);
}

void DialogBuyCourse::slot_reply_commit_visit_statistics_info(QJsonObject obj, void *)
{
    // The purchase is done whatever the record's fate.
    if (!ReplyNotice::showSharedFailure(obj))
        emit Signal_ColseShowMask();
    accept();
}

QString DialogBuyCourse::localIpAddress()
{
    return VisitRecord::ownAddress(QNetworkInterface::allAddresses());
}
