#include "AccountNotice.h"

#include "core/DialogTip.h"
#include "core/LoginState.h"

namespace AccountNotice {

namespace {
void run(DialogTip &box, const QString &text, int closeMs)
{
    box.SetTipContent(text, QString(), QString(), closeMs, true);
    box.exec();
}
} // namespace

void show(const QString &text, int closeMs)
{
    DialogTip box;
    run(box, text, closeMs);
}

void showShared(const QString &text, int closeMs)
{
    if (g_pDialogTip)
        run(*g_pDialogTip, text, closeMs);
}

} // namespace AccountNotice
