/*
 * Fills a DialogTip and runs it modally, so both functions return only after the notice has
 * closed; they differ in whose box is used.
 */
#include "AccountTip.h"

#include "core/DialogTip.h"
#include "core/LoginState.h"

namespace AccountTip {

void showShared(const QString &text)
{
    if (!g_pDialogTip)
        return;
    g_pDialogTip->SetTipContent(text, QString(), QString(), kNoticeMs, true);
    g_pDialogTip->exec();
}

void showOwn(const QString &text)
{
    DialogTip box;
    box.SetTipContent(text, QString(), QString(), kNoticeMs, true);
    box.exec();
}

} // namespace AccountTip
