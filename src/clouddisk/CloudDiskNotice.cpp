/*
 * Shows modal notices and one yes-or-no question through DialogTip; each call returns only after
 * the tip has closed.
 */
#include "clouddisk/CloudDiskNotice.h"

#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/PlatformRequest.h"

namespace CloudDiskNotice {

namespace {
constexpr int kNoticeMs = 2000;
constexpr int kAccepted = 1;

void showIn(DialogTip &tip, const QString &text)
{
    tip.SetTipContent(text, QString(), QString(), kNoticeMs, false);
    tip.exec();
}
} // namespace

void show(const QString &text)
{
    DialogTip tip;
    showIn(tip, text);
}

void showShared(const QString &text)
{
    // The shared tip may not exist; a temporary one then takes its place, so the notice is shown
    // either way.
    if (!g_pDialogTip) {
        show(text);
        return;
    }
    showIn(*g_pDialogTip, text);
}

bool showFailure(const QJsonObject &reply, const QString &networkText)
{
    const QString failure = PlatformRequest::failureText(reply, networkText);
    // An empty text means there is no failure to report, and false lets the caller go on with the
    // reply.
    if (failure.isEmpty())
        return false;
    show(failure);
    return true;
}

bool confirm(const QString &text)
{
    DialogTip tip;
    tip.SetTipContent(text, QStringLiteral("确定"), QStringLiteral("取消"), 0, true);
    // Only the result 1 counts as a yes; a rejected dialog returns 0 and so means no.
    return tip.exec() == kAccepted;
}

} // namespace CloudDiskNotice
