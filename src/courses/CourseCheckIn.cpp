/*
 * Drives a course row's check-in button through two request chains. show() sets the button and
 * asks for the daily window, whose reply may hide it; askToClock() runs the dialog and returns the
 * check-in request, whose reply turns the button grey. Each step that can open a modal window
 * holds the row keeper while it runs and checks that the keeper still exists before touching a
 * member again.
 */
#include "courses/CourseCheckIn.h"

#include "core/Clock.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/ReplyNotice.h"
#include "core/RowKeeper.h"
#include "courses/ClockWindow.h"
#include "courses/DialogClock.h"

#include <QPushButton>

namespace {

// %1 takes the background colour, the only part that differs between the two states.
const QString kClockStyle = QStringLiteral(
    "QPushButton{border-radius:20px;font:12px \"黑体\";font-weight:400;color:white;background:%1;}");
const QString kClockBlue = QStringLiteral("rgb(45,157,255)");
const QString kClockGrey = QStringLiteral("rgb(102,102,102)");

} // namespace

CourseCheckIn::CourseCheckIn(RowKeeper *keeper, MaskSignal mask)
    : m_keeper(keeper), m_mask(std::move(mask))
{
}

void CourseCheckIn::setButton(QPushButton *button)
{
    m_button = button;
    m_button->setStyleSheet(kClockStyle.arg(kClockBlue));
}

std::optional<PlatformRequest> CourseCheckIn::show(int ccId, int isCheck, bool isTeacher)
{
    m_ccId = ccId;
    // A negative ccId stands for a course without check-in. No window is asked for then, as the
    // button stays hidden anyway.
    if (isTeacher || ccId < 0) {
        hide();
        return std::nullopt;
    }
    showClockedIn(isCheck != 0);
    return PlatformRequest("rms", "courseCheckin", "queryClockRecord",
                           {{"uiId", QString::number(g_nUserId)},
                            {"ccId", QString::number(ccId)},
                            {"showClockCount", "1"}});
}

void CourseCheckIn::takeWindow(const QJsonObject &reply)
{
    // Lasts until the function returns, by whichever path.
    std::optional<RowKeeper::Hold> hold;
    if (m_keeper)
        hold.emplace(m_keeper);
    const ModalRun run(m_keeper);
    // The notice runs first and the owner is checked after it, because the row can go while the
    // notice is open.
    if (ReplyNotice::showSharedFailure(reply, QStringLiteral("网络异常，获取用户列表失败！")) || run.isOwnerGone())
        return;
    const QJsonObject body = reply.value("body").toObject();
    // With "08:00" and "09:30" the button stays at 09:30 and hides at 09:31. Times missing from
    // the body read as 0, so the button hides except in the minute of midnight.
    if (ClockWindow::isOutside(Clock::timeOfDay(), body.value("ccBeginTime").toString(),
                               body.value("ccEndTime").toString()))
        hide();
}

std::optional<PlatformRequest> CourseCheckIn::askToClock()
{
    // Declared before the dialog, so the dialog is destroyed first and the hold ends last.
    std::optional<RowKeeper::Hold> hold;
    if (m_keeper)
        hold.emplace(m_keeper);
    DialogClock dialog(m_isClockedIn, m_ccId, nullptr);
    if (m_mask)
        m_mask(true);
    const ModalRun run(m_keeper);
    const bool isAccepted = run.exec(dialog) == QDialog::Accepted;
    // The mask callback is a member and went with the row, so it is not called to lift the mask
    // here.
    if (run.isOwnerGone())
        return std::nullopt;
    if (m_mask)
        m_mask(false);
    if (!isAccepted)
        return std::nullopt;
    return PlatformRequest("rms", "courseCheckin", "userClock",
                           {{"uiId", QString::number(g_nUserId)}, {"ccId", QString::number(m_ccId)}});
}

void CourseCheckIn::takeClock(const QJsonObject &reply)
{
    std::optional<RowKeeper::Hold> hold;
    if (m_keeper)
        hold.emplace(m_keeper);
    const ModalRun run(m_keeper);
    if (ReplyNotice::showFailure(reply) || run.isOwnerGone())
        return;
    showClockedIn(true);
}

// Sets the state even without a button, since the dialog reads it from m_isClockedIn. The button
// stays enabled when grey, so a click still opens the dialog.
void CourseCheckIn::showClockedIn(bool isClockedIn)
{
    m_isClockedIn = isClockedIn;
    if (!m_button)
        return;
    m_button->setStyleSheet(kClockStyle.arg(isClockedIn ? kClockGrey : kClockBlue));
    m_button->setText(isClockedIn ? QStringLiteral("已打") : QStringLiteral("打卡"));
}

// Nothing sets m_isHidden back, and a later show() changes the button's text and colour but does
// not make it visible.
void CourseCheckIn::hide()
{
    m_isHidden = true;
    if (m_button)
        m_button->hide();
}
