/*
 * Ties one request for a code to the countdown of its button: send() starts the count and the
 * request together, and the reply slot either lets the count run on or stops it and shows why.
 */
#include "SmsCodeSender.h"

#include "core/ReplyNotice.h"
#include "AccountRequest.h"
#include "core/PlatformRequest.h"
#include "core/CountdownButton.h"

namespace {
constexpr int kCountdownSeconds = 60;
}

// The button becomes the parent, so the sender is deleted along with it and needs no other owner.
SmsCodeSender::SmsCodeSender(CountdownButton *button, FailureWording wording)
    : QObject(button), m_button(button), m_wording(wording)
{
}

void SmsCodeSender::send(const QString &phone, const QString &type)
{
    // The count starts before the request goes out, so it is already running when a reply arrives
    // and a failure has something to stop.
    m_button->setup(kCountdownSeconds, QString());
    m_button->start();
    AccountRequest::putCode(phone, type).send(this, &SmsCodeSender::slot_get_verify_number_reply_finished);
}

void SmsCodeSender::slot_get_verify_number_reply_finished(QJsonObject obj, void *)
{
    const QString failure =
        PlatformRequest::failureText(obj, QStringLiteral("网络异常，获取验证码失败！"));
    // An empty text means the platform took the request; the count then runs to its end.
    if (failure.isEmpty())
        return;
    // Told last: after the notice this sender may be gone with its window.
    if (m_button)
        m_button->stop();
    // Without a wording function the failure text is shown as it is.
    ReplyNotice::show(m_wording ? m_wording(failure) : failure);
}
