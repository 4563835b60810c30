/*
 * Judges single answers against the stored right letters and turns the kept ones into records for
 * the platform. judge() keeps nothing itself: an entry reaches records() only after keep(), and
 * its verdict stays as it was when the right answer changes later.
 */
#include "classroom_tools/AnswerSheet.h"

AnswerEntry AnswerSheet::judge(int userId, int questionId, const QString &name, const QString &letters) const
{
    AnswerEntry entry;
    entry.userId = userId;
    entry.questionId = questionId;
    entry.name = name;
    entry.letters = letters;
    entry.isRight = letters == m_rightAnswer;
    return entry;
}

QList<AnswerRecord> AnswerSheet::records(int courseId, int lessonId,
                                         const std::function<QString(int userId)> &nameOf) const
{
    QList<AnswerRecord> records;
    for (const AnswerEntry &entry : m_entries) {
        AnswerRecord record;
        record.answer = entry.letters;
        record.ciId = courseId;
        record.cpiId = lessonId;
        record.cpqId = entry.questionId;
        record.isRight = entry.isRight;
        record.uiId = entry.userId;
        // Without a callback hasName stays false, which tells a nameless record from one with an
        // empty name.
        if (nameOf) {
            record.uiName = nameOf(entry.userId);
            record.hasName = true;
        }
        records.append(record);
    }
    return records;
}
