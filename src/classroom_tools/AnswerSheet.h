#pragma once

#include "classroom_tools/AnswerEntry.h"
#include "classroom_tools/AnswerRecord.h"

#include <QList>
#include <QString>

#include <functional>

// The answers a machine keeps to save for one question, and the right letters they are
// judged against: the teacher's card keeps the cards' answers and its keypads', a
// classroom with a keypad station the keypads' answers to another member's question.
// Pure: no network, no widgets.
class AnswerSheet
{
public:
    void setRightAnswer(const QString &rightAnswer) { m_rightAnswer = rightAnswer; }
    const QString &rightAnswer() const { return m_rightAnswer; }

    // An answer, right only when its letters equal the right answer exactly (order and
    // case included).
    AnswerEntry judge(int userId, int questionId, const QString &name, const QString &letters) const;
    void keep(const AnswerEntry &entry) { m_entries.append(entry); }
    void clear() { m_entries.clear(); }
    const QList<AnswerEntry> &entries() const { return m_entries; }

    // The kept answers as the platform saves them, in arrival order, for the course and
    // lesson named at the end. With `nameOf` each carries the name it gives then (the
    // member row's, "" for a row gone); without, no name.
    QList<AnswerRecord> records(int courseId, int lessonId,
                                const std::function<QString(int userId)> &nameOf = nullptr) const;

private:
    QString m_rightAnswer;
    QList<AnswerEntry> m_entries;
};
