/*
 * Shows texts in a self-closing modal box and turns a platform reply into such a text; failed()
 * chains replyError() and showShared(), so a caller can stop as soon as it returns true.
 */
#include "HomeTip.h"

#include "core/DialogTip.h"
#include "core/LoginState.h"

namespace {

constexpr int kAutoCloseMs = 2000;

void showIn(DialogTip &tip, const QString &text)
{
    tip.SetTipContent(text, QString(), QString(), kAutoCloseMs, true);
    tip.exec();
}

} // namespace

namespace HomeTip {

void showShared(const QString &text)
{
    if (g_pDialogTip) {
        showIn(*g_pDialogTip, text);
        return;
    }
    showOwn(text);
}

void showOwn(const QString &text)
{
    DialogTip tip;
    showIn(tip, text);
}

QString replyError(const QJsonObject &reply, const QString &networkFailure)
{
    if (reply.isEmpty())
        return networkFailure;
    // A reply that has fields but no msg gives an empty text, which failed() takes as success.
    return reply.value("msg").toString();
}

bool failed(const QJsonObject &reply, const QString &networkFailure)
{
    const QString error = replyError(reply, networkFailure);
    if (error.isEmpty())
        return false;
    showShared(error);
    return true;
}

} // namespace HomeTip
