/*
 * Shows notices in a DialogTip, either one built for the call or the application's shared one.
 * Both ways end in the same helper, which sets the content and then blocks until the box has
 * closed.
 */
#include "AccountNotice.h"

#include "AccountTexts.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/PlatformRequest.h"

namespace AccountNotice {

namespace {
void run(DialogTip &box, const QString &text, int closeMs)
{
    box.SetTipContent(text, QString(), QString(), closeMs, true);
    // exec() returns only after the box has closed, which lets show() keep its box on the stack.
    box.exec();
}
} // namespace

void show(const QString &text, int closeMs)
{
    DialogTip box;
    run(box, text, closeMs);
}

void showInputCheck(const QString &text)
{
    show(text, kInputCheckMs);
}

bool showFailure(const QJsonObject &reply, const QString &networkText)
{
    const QString failure = PlatformRequest::failureText(
        reply, networkText.isEmpty() ? AccountTexts::requestFailed() : networkText);
    // An empty failure text is the sign of success, so callers go on with the reply only after
    // false.
    if (failure.isEmpty())
        return false;
    show(failure);
    return true;
}

void showShared(const QString &text, int closeMs)
{
    if (g_pDialogTip)
        run(*g_pDialogTip, text, closeMs);
}

} // namespace AccountNotice
