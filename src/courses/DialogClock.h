#pragma once

#include "core/DayButtons.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>

#include <memory>

class QButtonGroup;
class QPushButton;
namespace Ui { class DialogClock; }

// The daily check-in of a course: this month under a Monday-first week with only today
// enabled, the user's check-in count and ranking, and the course's check-in window. Its
// round button accepts; the opener then posts the check-in itself. It asks for the
// user's check-in record once, while it is built.
class DialogClock : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDayCells = DayButtons::kCount;

    // `isClockedIn`: the user checked in today already (the button then reads "已打" and
    // is disabled). `ccId`: the course's check-in id.
    DialogClock(const bool &isClockedIn, const int &ccId, QWidget *parent = nullptr);
    ~DialogClock() override;

    // 0 = Sunday … 6 = Saturday (Zeller's congruence).
    static int dayOfWeek(int year, int month, int day);
    // 28 … 31; 0 for a month outside 1 … 12.
    static int daysOfMonth(int year, int month);

public slots:
    void on_pushButtonClock_clicked();
    void slot_reply_query_punch_info(QJsonObject obj, void *);
    void slot_SelfLogin();

private:
    void applyStyle();
    void initCalendar();
    // Day 1 under its weekday (0 = Sunday) in the first row, then `days` days.
    void fillDays(int firstWeekday, int days);
    void queryRecord(int ccId);

    std::unique_ptr<Ui::DialogClock> ui;
    QList<QPushButton *> m_days;      // PButtonDay_1 … PButtonDay_42
    QButtonGroup *m_dayGroup;         // child; the day cells and the hidden button
    QPushButton *m_noDay;             // child, hidden; checked when no cell is
};
