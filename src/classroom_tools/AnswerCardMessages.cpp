/*
 * Builds the JSON objects for the answer cards' messages and requests, and reads saved questions
 * and answer records back out of received JSON. Records flow through recordObject into
 * answerListText, whose text both batch requests carry, while records() does the reverse for
 * incoming arrays. Numbers are written as decimal text through one helper, and nothing is kept
 * between calls.
 */
#include "classroom_tools/AnswerCardMessages.h"

#include "core/ChatMessageParser.h"

#include <QJsonDocument>

namespace {

QString text(int value)
{
    return QString::number(value);
}

} // namespace

QJsonObject AnswerCardMessages::question(int courseId, int teacherId, int questionId, const QString &questionImage,
                                         int countDownSeconds, const QString &rightAnswer)
{
    // The numbers must go through text(): a bare int would become a JSON number, unlike the other
    // values.
    return {{"courseId", text(courseId)},
            {"typeId", text(QuestionType)},
            {"sendUserId", text(teacherId)},
            {"questionId", text(questionId)},
            {"questionImage", questionImage},
            {"countDown", text(countDownSeconds)},
            {"questionAnswer", rightAnswer}};
}

QJsonObject AnswerCardMessages::answer(int userId, const QString &userName, int questionId, const QString &letters,
                                       int roomId, bool isSavedByTeacher)
{
    return {{"typeId", text(AnswerType)},
            {"sendUserId", text(userId)},
            {"sendUsername", userName},
            {"questionId", text(questionId)},
            {"content", letters},
            {"roomId", text(roomId)},
            {"isTeacher", isSavedByTeacher ? "1" : "0"}};
}

QJsonObject AnswerCardMessages::stop(int teacherId, int questionId, int roomId)
{
    return {{"typeId", text(StopType)},
            {"sendUserId", text(teacherId)},
            {"questionId", text(questionId)},
            {"roomId", text(roomId)}};
}

QJsonObject AnswerCardMessages::saveQuestionParams(int courseId, int lessonId, const QString &picturePath,
                                                   const QString &rightAnswer)
{
    return {{"ciId", text(courseId)},
            {"cpiId", text(lessonId)},
            {"cpqPic", picturePath},
            {"cpqResult", rightAnswer},
            {"flag", "1"}};
}

AnswerCardMessages::SavedQuestion AnswerCardMessages::savedQuestion(const QJsonObject &reply)
{
    // A missing or wrongly typed body becomes an empty object, so the result is then id 0 and an
    // empty picture path, without an error.
    const QJsonObject body = reply.value("body").toObject();
    SavedQuestion saved;
    // toInt does not parse text: the number 12 gives 12, but the string "12" gives 0.
    saved.questionId = body.value("cpqId").toInt();
    saved.questionImage = body.value("cpqPic").toString();
    return saved;
}

QJsonObject AnswerCardMessages::recordObject(const AnswerRecord &record)
{
    QJsonObject object{{"answer", record.answer},
                       {"ciId", text(record.ciId)},
                       {"cpiId", text(record.cpiId)},
                       {"cpqId", text(record.cpqId)},
                       {"isRight", record.isRight ? "1" : "0"},
                       {"uiId", text(record.uiId)}};
    // The name is left out altogether when there is none; a record with hasName set and an empty
    // name still writes the key.
    if (record.hasName)
        object.insert("uiName", record.uiName);
    return object;
}

QString AnswerCardMessages::answerListText(const QList<AnswerRecord> &records)
{
    QJsonArray array;
    for (const AnswerRecord &record : records)
        array.append(recordObject(record));
    // QJsonObject keeps its keys sorted and the compact form adds no spaces, so equal records
    // always give the same text, starting like [{"answer":"AC","ciId":"7".
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QJsonObject AnswerCardMessages::batchSaveParams(const QList<AnswerRecord> &records)
{
    // The list goes in as one string and not as a nested array, so its quotes are escaped if this
    // object is itself written as JSON.
    return {{"coursePeroidAnswersList", answerListText(records)}};
}

QJsonObject AnswerCardMessages::keypadBatchSaveParams(const QList<AnswerRecord> &records, int teacherId)
{
    // Keys in ascending order put "isTeacher" and "tiId" after the list in the sign text.
    QJsonObject params = batchSaveParams(records);
    // Both keys are added on top of the plain batch parameters, so a change to batchSaveParams
    // also reaches this request.
    params.insert("isTeacher", "0");
    params.insert("tiId", text(teacherId));
    return params;
}

QList<AnswerRecord> AnswerCardMessages::records(const QJsonArray &array)
{
    QList<AnswerRecord> records;
    for (const QJsonValue &value : array) {
        // An element that is no object becomes an empty one and still adds a record, so the result
        // has as many entries as the array.
        const QJsonObject element = value.toObject();
        AnswerRecord record;
        record.answer = element.value("answer").toString();
        record.cpqId = ChatMessageParser::intField(element, "cpqId");
        record.uiId = ChatMessageParser::intField(element, "uiId");
        record.uiName = element.value("uiName").toString();
        // Tells a missing name from an empty one, which uiName alone cannot. The fields not read
        // here, such as ciId and isRight, are left as AnswerRecord creates them.
        record.hasName = element.contains("uiName");
        records.append(record);
    }
    return records;
}
