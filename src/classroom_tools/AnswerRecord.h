#pragma once

#include <QString>

// One answer of an answer card as the platform saves it and as another classroom's 304
// message carries it. The name goes out only with the keypad answers a classroom saves
// itself; the teacher's card saves none.
struct AnswerRecord
{
    QString answer;      // the chosen letters
    int ciId = -1;       // course
    int cpiId = -1;      // lesson
    int cpqId = -1;      // question
    bool isRight = false;
    int uiId = 0;        // answering user
    QString uiName;
    bool hasName = false;
};
