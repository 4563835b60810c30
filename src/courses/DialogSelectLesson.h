#pragma once

#include "core/CoursePeriodInfo.h"

#include <QDialog>
#include <QList>

#include <memory>

namespace Ui { class DialogSelectLesson; }

// The teacher's choice of the lesson to enter, one row per usable lesson. The first
// change of the current row accepts the dialog with that row current; "×", Escape and
// a login elsewhere reject it.
class DialogSelectLesson : public QDialog
{
    Q_OBJECT
public:
    explicit DialogSelectLesson(QWidget *parent = nullptr);
    ~DialogSelectLesson() override;

    // Rows numbered from 1 in list order; an empty list adds nothing and so never
    // accepts.
    void setLessons(const QList<CoursePeriodInfo> &lessons);
    // The index of the chosen lesson in the list given to setLessons.
    int currentRow() const;

public slots:
    void slot_SelfLogin();

private:
    std::unique_ptr<Ui::DialogSelectLesson> ui;
};
