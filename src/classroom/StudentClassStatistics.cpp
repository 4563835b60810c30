/*
 * Writes one student's record as a JSON object: the measured fields first, each number as text,
 * then "0" under every key of kUnmeasured.
 */
#include "classroom/StudentClassStatistics.h"

namespace {

// Kept by the platform for other clients; this one measures none of them.
const char *const kUnmeasured[] = {"teacherScore", "teacherRemark", "talkTimes", "talkTime", "upTimes", "upTime",
                                   "downTimes", "downTime", "removeTimes", "givenTimes", "givenTime"};

} // namespace

QJsonObject StudentClassStatistics::toObject() const
{
    // Without this the counts would become JSON numbers, while the platform takes strings.
    const auto text = [](int value) { return QString::number(value); };
    QJsonObject object{{"niId", text(niId)},
                       {"uiId", text(uiId)},
                       {"nssUsername", nssUsername},
                       {"nssPhone", nssPhone},
                       {"ciId", text(ciId)},
                       {"ciName", ciName},
                       {"cpiId", text(cpiId)},
                       {"cpiName", cpiName},
                       {"realTime", text(realTime)},
                       {"userCheckin", text(userCheckin)},
                       {"isLate", text(isLate)},
                       {"handsupTimes", text(handsupTimes)},
                       {"answerTimes", text(answerTimes)},
                       {"answerRightPersents", text(answerRightPersents)},
                       {"awardTimes", text(awardTimes)}};
    // insert replaces an existing value, so a key that becomes measured must leave kUnmeasured, or
    // its value is sent as "0".
    for (const char *key : kUnmeasured)
        object.insert(key, "0");
    return object;
}
