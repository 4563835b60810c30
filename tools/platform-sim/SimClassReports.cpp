/*
 * Answers the requests by which a classroom bills its minutes and reports its classes. The
 * handlers share one shape: check the parameters, refuse with an error reply, or append what was
 * sent to a list in memory. That order matters, since a refused request must leave no entry
 * behind. Billing has one more step, a payment through SimPayments between the checks and the
 * entry.
 */
#include "SimClassReports.h"

#include "SimDataSet.h"
#include "SimPayments.h"

#include "FakePlatform/FakePlatform.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// A parameter that must be a whole decimal number of at least `least`; -1 otherwise.
qint64 count(const QJsonObject &params, const char *key, qint64 least = 0)
{
    // Parameter values travel as text, so a JSON number reads as empty text here and gives -1,
    // just like a missing key. Callers can test for a negative result because their lower bounds
    // are 0 or 1.
    bool isNumber = false;
    const qint64 value = params.value(key).toString().toLongLong(&isNumber);
    return isNumber && value >= least ? value : -1;
}

QJsonObject wrongParameters()
{
    return FakePlatform::errorReply(QStringLiteral("参数错误"));
}

} // namespace

SimClassReports::SimClassReports(const SimDataSet &data, SimPayments &payments)
    : m_data(data), m_payments(payments)
{
}

void SimClassReports::install(FakePlatform &platform)
{
    platform.addRoute("aas", "organization", "chargingVideo",
                      [this](const QJsonObject &params) { return chargingVideo(params); });
    platform.addRoute("mbs", "networkTeaching", "saveOrUpdate",
                      [this](const QJsonObject &params) { return saveTeaching(params); });
    platform.addRoute("rms", "coursePeroid", "saveOrUpdate",
                      [this](const QJsonObject &params) { return saveLesson(params); });
    platform.addRoute("mbs", "networkStudy", "saveByStopClass",
                      [this](const QJsonObject &params) { return saveStudents(params); });
}

QJsonObject SimClassReports::course(const QJsonObject &params) const
{
    return m_data.course(params.value("ciId").toString().toInt());
}

QJsonObject SimClassReports::chargingVideo(const QJsonObject &params)
{
    const QJsonObject charged = course(params);
    if (charged.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    const qint64 seconds = count(params, "seconds");
    // With a lower bound of 1, a missing type and "0" both become -1 and fail the range check
    // below.
    const qint64 type = count(params, "type", 1);
    const qint64 members = count(params, "personNum");
    if (seconds < 0 || members < 0 || type < 1 || type > 2 || params.value("slNo").toString().isEmpty())
        return wrongParameters();
    // Started minutes count in full: 61 seconds give (61 + 59) / 60 = 2 minutes, so 3 members at
    // type 2 cost 2 * 3 * 2 * 1 = 12 fen. The division must stay in whole numbers and come before
    // the factors, or parts of a minute would be charged.
    const qint64 fen = (seconds + 59) / 60 * members * type * kFenPerMemberMinute;
    // A refused payment returns before the append below, so the billing list holds paid periods
    // only.
    if (!m_payments.payFromBalance(charged.value("tiId").toInt(), fen, QStringLiteral("音视频计费")))
        return FakePlatform::errorReply(QStringLiteral("余额不足，请充值"));
    m_billings.append(params);
    return FakePlatform::okReply(QJsonObject{{"fen", fen}});
}

QJsonObject SimClassReports::saveTeaching(const QJsonObject &params)
{
    if (course(params).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("课程不存在"));
    if (count(params, "realTime") < 0 || count(params, "uiId", 1) < 0 || params.value("flag").toString() != "1")
        return wrongParameters();
    m_teaching.append(params);
    return FakePlatform::okReply();
}

QJsonObject SimClassReports::saveLesson(const QJsonObject &params)
{
    const QJsonArray lessons = course(params).value("lessons").toArray();
    const int cpiId = params.value("cpiId").toString().toInt();
    // An unknown course needs no check of its own: its object is empty and has no lessons, so the
    // search fails and the lesson error is returned.
    const bool isLesson = std::any_of(lessons.begin(), lessons.end(), [cpiId](const QJsonValue &lesson) {
        return lesson.toObject().value("cpiId").toInt() == cpiId;
    });
    if (!isLesson)
        return FakePlatform::errorReply(QStringLiteral("课节不存在"));
    if (count(params, "cpiLong") < 0 || params.value("flag").toString() != "2")
        return wrongParameters();
    m_lessons.append(params);
    return FakePlatform::okReply();
}

// The records arrive as one text; the platform has checked the sign over that text.
QJsonObject SimClassReports::saveStudents(const QJsonObject &params)
{
    QJsonParseError error{};
    const QJsonDocument list =
        QJsonDocument::fromJson(params.value("networkStudyStatisList").toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !list.isArray())
        return wrongParameters();
    // Every record is checked before the first one is kept, so a single bad record refuses the
    // whole list and leaves the kept records as they were. An empty list passes and adds nothing.
    for (const QJsonValue &record : list.array()) {
        if (!record.isObject() || count(record.toObject(), "uiId", 1) < 0)
            return wrongParameters();
    }
    for (const QJsonValue &record : list.array())
        m_students.append(record.toObject());
    return FakePlatform::okReply();
}
