#pragma once

#include <QDialog>

// The teacher's answer-card dialog. One process-wide instance, g_pTeacherAnswer, is made
// hidden at start-up and waits for a classroom to put a question to the class.
class DialogTeacherAnswer : public QDialog
{
    Q_OBJECT
public:
    explicit DialogTeacherAnswer(QWidget *parent = nullptr);
};
