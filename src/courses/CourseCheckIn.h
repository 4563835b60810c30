#pragma once

#include "core/PlatformRequest.h"

#include <QJsonObject>
#include <QPointer>

#include <functional>
#include <optional>

class QPushButton;
class RowKeeper;

// The daily check-in button of a course row (the calendar's card, the my-course row):
// hidden for the course's teacher, for a course without check-in and outside the
// course's daily window; else "打卡" in blue, or "已打" in grey once the user checked in
// today. Its click runs the check-in dialog; an accepted dialog posts the check-in. Each
// row owns one and calls it from its own slots, sending the requests it returns:
//
//     setCourseInfo:                       if (auto ask = m_checkIn.show(ccId, isCheck, isTeacher)) ask->send(...)
//     slot_reply_query_punch_info:         m_checkIn.takeWindow(obj);
//     on_pushButtonClock_clicked:          if (auto clock = m_checkIn.askToClock()) clock->send(...)
//     slot_clock_course_reply_finished:    m_checkIn.takeClock(obj);
class CourseCheckIn
{
public:
    // The row's mask signal: true before the dialog runs, false after.
    using MaskSignal = std::function<void(bool)>;

    // `keeper`: the row's keeper, a child of the row that owns this check-in. The dialog
    // and the notices run modally; once the keeper is gone, so is the row, and nothing
    // after the run touches this check-in.
    CourseCheckIn(RowKeeper *keeper, MaskSignal mask);

    // The row's button, once its form is built.
    void setButton(QPushButton *button);

    // Shows the button for a course; returns the request of the course's daily window
    // when the button shows.
    std::optional<PlatformRequest> show(int ccId, int isCheck, bool isTeacher);
    // The window's reply: outside it the button hides for good; a failure is shown.
    void takeWindow(const QJsonObject &reply);
    // Runs the check-in dialog; returns the check-in request when it was accepted.
    std::optional<PlatformRequest> askToClock();
    // The check-in's reply: "已打" on success; a failure is shown.
    void takeClock(const QJsonObject &reply);

    bool isClockedIn() const { return m_isClockedIn; }
    bool isHidden() const { return m_isHidden; }

private:
    void showClockedIn(bool isClockedIn);
    void hide();

    QPointer<QPushButton> m_button;
    QPointer<RowKeeper> m_keeper;
    MaskSignal m_mask;
    int m_ccId = -1;
    bool m_isClockedIn = false;   // checked in today; handed to the check-in dialog
    bool m_isHidden = false;      // hidden for good: teacher, no check-in, outside the window
};
