#pragma once

#include "classroom_tools/AnswerRecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The answer cards' chat messages (203 question, 205 answer, 206 stop), the answer
// records and the parameters of the question service's two requests. Every value the
// client writes is a string, numbers as decimal text. Pure functions: no network, no
// widgets.
class AnswerCardMessages
{
public:
    static constexpr int QuestionType = 203;
    static constexpr int AnswerType = 205;
    static constexpr int StopType = 206;

    // The teacher's question, sent to the course's room once the platform saved it.
    static QJsonObject question(int courseId, int teacherId, int questionId, const QString &questionImage,
                                int countDownSeconds, const QString &rightAnswer);
    // One member's answer. From a student's card `isTeacher` is "1" (the teacher's card
    // saves it); a keypad answer relayed by a classroom with a base station carries "0"
    // (that classroom saves it).
    static QJsonObject answer(int userId, const QString &userName, int questionId, const QString &letters,
                              int roomId, bool isSavedByTeacher);
    // The end of a question; -1 for a card closed before its question was saved.
    static QJsonObject stop(int teacherId, int questionId, int roomId);

    // The parameters of question/saveOrUpdate (without sign).
    static QJsonObject saveQuestionParams(int courseId, int lessonId, const QString &picturePath,
                                          const QString &rightAnswer);
    // The question a good saveOrUpdate reply names: cpqId a JSON number (0 when it is
    // missing or no number), cpqPic the server path of its picture.
    struct SavedQuestion
    {
        int questionId = 0;
        QString questionImage;
    };
    static SavedQuestion savedQuestion(const QJsonObject &reply);

    // One record as the platform stores it; `uiName` only when the record has a name.
    static QJsonObject recordObject(const AnswerRecord &record);
    // The compact JSON text of the records, keys in ascending order; "[]" for none.
    static QString answerListText(const QList<AnswerRecord> &records);
    // The parameters of question/batchSaveAnswer (without sign): the list as one text,
    // so the sign covers that same text.
    static QJsonObject batchSaveParams(const QList<AnswerRecord> &records);
    // The variant of a classroom that saves its own keypad answers for a question it
    // did not put: "isTeacher" "0" and the teacher's id as "tiId".
    static QJsonObject keypadBatchSaveParams(const QList<AnswerRecord> &records, int teacherId);

    // The records of a 304 message that the teacher's card shows: the letters, the
    // decimal question and user ids and the name; anything else in an element is ignored.
    static QList<AnswerRecord> records(const QJsonArray &array);
};
