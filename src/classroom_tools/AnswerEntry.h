#pragma once

#include <QString>

// One answer to a question as a card or a keypad gave it, judged against the question's
// right letters.
struct AnswerEntry
{
    int userId = 0;        // the answering member
    int questionId = -1;
    QString name;          // the member's name when the answer came
    QString letters;
    bool isRight = false;
};
