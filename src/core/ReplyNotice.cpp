/*
 * Shows notices and questions in DialogTip boxes that are run modally through ModalRun. A platform
 * reply is first turned into a failure text, where an empty text means success and opens no box.
 * The shared variants differ in reusing g_pDialogTip while it is hidden.
 */
#include "core/ReplyNotice.h"

#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/PlatformRequest.h"

#include <QDialog>

namespace ReplyNotice {

namespace {

void run(DialogTip &box, const QString &text, int closeMs)
{
    // Empty captions leave the box without buttons, so closeMs is what ends it; ask() passes 0
    // instead to wait for an answer.
    box.SetTipContent(text, QString(), QString(), closeMs, true);
    ModalRun::run(box);
}

QString failureOf(const QJsonObject &reply, const QString &networkText)
{
    // An empty networkText must not be passed through: the failure text for a missing reply would
    // then be empty and count as success.
    return PlatformRequest::failureText(
        reply, networkText.isEmpty() ? PlatformRequest::networkFailure() : networkText);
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

void showShared(const QString &text, int closeMs)
{
    // A shared box already open holds a question or another notice: filling it again
    // would replace that text and end its run as "cancel", losing the answer.
    if (g_pDialogTip && !g_pDialogTip->isVisible())
        run(*g_pDialogTip, text, closeMs);
    else
        show(text, closeMs);
}

bool showFailure(const QJsonObject &reply, const QString &networkText)
{
    const QString failure = failureOf(reply, networkText);
    if (!failure.isEmpty())
        show(failure);
    return !failure.isEmpty();
}

bool showSharedFailure(const QJsonObject &reply, const QString &networkText)
{
    const QString failure = failureOf(reply, networkText);
    if (!failure.isEmpty())
        showShared(failure);
    return !failure.isEmpty();
}

bool confirm(const QString &text)
{
    return ask(text, QStringLiteral("确定"), QStringLiteral("取消"));
}

bool ask(const QString &text, const QString &okCaption, const QString &cancelCaption, QDialog *over)
{
    DialogTip box;
    box.SetTipContent(text, okCaption, cancelCaption, 0, true);
    if (over) {
        const auto endUnanswered = [&box] { box.done(QDialog::Rejected); };
        // box is the context object of both connections, so they end with it and the lambda cannot
        // run on a box that is gone.
        QObject::connect(over, &QDialog::finished, &box, endUnanswered);
        // Covers a window that is deleted without having emitted finished.
        QObject::connect(over, &QObject::destroyed, &box, endUnanswered);
    }
    // Any result other than 1 counts as no, including a box ended from outside.
    return ModalRun::run(box) == 1;
}

} // namespace ReplyNotice
