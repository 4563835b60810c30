#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>

class CountdownButton;

// The "获取验证码" button of a form: a click starts the button's 60-second count and
// asks the platform to send the code; a refused or failed request ends the count at
// once so the user can ask again.
class SmsCodeSender : public QObject
{
    Q_OBJECT
public:
    // Turns a failure text into the one shown; the form's own wording, if it has one.
    using FailureWording = QString (*)(const QString &failure);

    explicit SmsCodeSender(CountdownButton *button, FailureWording wording = nullptr);

    // `type` as AccountRequest::putCode takes it.
    void send(const QString &phone, const QString &type);

private slots:
    void slot_get_verify_number_reply_finished(QJsonObject obj, void *);

private:
    QPointer<CountdownButton> m_button;
    FailureWording m_wording = nullptr;
};
