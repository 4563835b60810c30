/*
 * Takes an application to join a course from the click to its result on the button. send()
 * disables the button and builds the request, which the caller sends; takeReply() then either
 * marks the application as pending or shows the failure. No state is kept here: the button itself
 * carries it.
 */
#include "courses/CourseApplication.h"

#include "core/HomeWindow.h"
#include "core/LoginState.h"
#include "core/ReplyNotice.h"

#include <QAbstractButton>

namespace CourseApplication {

void showPending(QAbstractButton *applyButton)
{
    applyButton->setText(QStringLiteral("申请中"));
    applyButton->setEnabled(false);
}

PlatformRequest send(QAbstractButton *applyButton, int ciId)
{
    applyButton->setEnabled(false);
    return PlatformRequest("rms", "courseApply", "saveOrUpdate",
                           {{"cajStatus", "1"},
                            {"ciId", QString::number(ciId)},
                            {"flag", "1"},
                            {"uiId", QString::number(g_nUserId)}});
}

// Expects the button to be disabled by send() already, so StayDisabled leaves it as it is and only
// EnableAgain opens it for another try.
void takeReply(const QJsonObject &reply, QAbstractButton *applyButton, AfterFailure afterFailure)
{
    const QString failure = PlatformRequest::failureText(reply, QStringLiteral("网络异常，发送加入课程申请失败！"));
    if (!failure.isEmpty()) {
        // Told last: the button may be gone with a closed home window after the notice.
        applyButton->setEnabled(afterFailure == AfterFailure::EnableAgain);
        ReplyNotice::showShared(failure);
        return;
    }
    showPending(applyButton);
    // The home window may not exist; the application still counts as sent.
    if (g_pHomePage)
        g_pHomePage->ShowReadFlag();
}

} // namespace CourseApplication
