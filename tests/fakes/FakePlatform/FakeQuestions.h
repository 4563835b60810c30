#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class FakePlatform;

// The platform's question service (path qbs): question/saveOrUpdate keeps an answer
// card's question and names it by a new id; question/batchSaveAnswer keeps the answer
// records of a question. The platform checks every request's sign before these run, so
// a list whose text differs from the signed text never gets here. Install once; it must
// outlive the platform's requests.
class FakeQuestions
{
public:
    // One kept batch: the records and the request's other parameters (the keypad
    // variant's isTeacher and tiId).
    struct Batch
    {
        QJsonArray records;
        QJsonObject params;
    };

    void install(FakePlatform &platform);

    // The kept questions in arrival order, each with its cpqId (a number).
    const QList<QJsonObject> &questions() const { return m_questions; }
    const QList<Batch> &batches() const { return m_batches; }

    QJsonObject saveOrUpdate(const QJsonObject &params);
    QJsonObject batchSaveAnswer(const QJsonObject &params);

private:
    QList<QJsonObject> m_questions;
    QList<Batch> m_batches;
    int m_lastQuestionId = 7000;
};
