#pragma once

#include <QDialog>

// Moves friends into and out of one of the user's courses.
class DialogMoveInOut : public QDialog
{
    Q_OBJECT
public:
    explicit DialogMoveInOut(QWidget *parent = nullptr);

    // The course chosen in advance; -1 or any value of 0 or below chooses none.
    void setCourse(int ciId);
    int course() const { return m_nCourseId; }

public slots:
    void slot_SelfLogin();

private:
    int m_nCourseId = -1;
};
