/*
 * Keeps posted questions and answer batches in memory so that they can be read back. The two
 * handlers that install() routes to work alike: each checks its parameters and returns an error
 * reply before anything is stored, then keeps them without the sign. Questions also get a running
 * id, which the reply passes back.
 */
#include "FakeQuestions.h"

#include "FakePlatform.h"

#include <QJsonDocument>

void FakeQuestions::install(FakePlatform &platform)
{
    platform.addRoute("qbs", "question", "saveOrUpdate",
                      [this](const QJsonObject &params) { return saveOrUpdate(params); });
    platform.addRoute("qbs", "question", "batchSaveAnswer",
                      [this](const QJsonObject &params) { return batchSaveAnswer(params); });
}

QJsonObject FakeQuestions::saveOrUpdate(const QJsonObject &params)
{
    // The values must be non-empty strings; a JSON number reads as empty text here and counts as
    // missing.
    for (const char *key : {"ciId", "cpiId", "cpqPic", "cpqResult"})
        if (params.value(key).toString().isEmpty())
            return FakePlatform::errorReply(QStringLiteral("缺少参数%1").arg(key));
    QJsonObject question = params;
    question.remove("sign");
    // Counted up before use, so the first question gets 7001; a rejected one uses up no id.
    question.insert("cpqId", ++m_lastQuestionId);
    m_questions.append(question);
    return FakePlatform::okReply(QJsonObject{{"cpqId", m_lastQuestionId}, {"cpqPic", params.value("cpqPic")}});
}

QJsonObject FakeQuestions::batchSaveAnswer(const QJsonObject &params)
{
    // The list travels as the text of a JSON array, not as an array.
    const QJsonValue list = params.value("coursePeroidAnswersList");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(list.toString().toUtf8(), &error);
    // An empty array, "[]", passes and is kept as a batch without records.
    if (!list.isString() || error.error != QJsonParseError::NoError || !document.isArray())
        return FakePlatform::errorReply(QStringLiteral("答题记录格式错误"));
    QJsonObject others = params;
    others.remove("sign");
    others.remove("coursePeroidAnswersList");
    m_batches.append({document.array(), others});
    return FakePlatform::okReply();
}
