/*
 * Runs a countdown in a button's text with a repeating timer. start() shows the first number, each
 * tick lowers it, and endCount() restores the button, whether the seconds ran out or stop() was
 * called.
 */
#include "CountdownButton.h"

#include <QTimer>

namespace {
constexpr int kTickMs = 1000;
}

CountdownButton::CountdownButton(QWidget *parent) : QPushButton(parent) {}

void CountdownButton::setup(int seconds, const QString &format)
{
    m_secondsLeft = seconds;
    if (!isCounting())
        m_normalText = text();
    m_format = format.isEmpty() ? QStringLiteral("%1秒倒计时") : format;
}

void CountdownButton::start()
{
    if (m_timer)
        endCount();
    setEnabled(false);
    showSeconds();
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CountdownButton::slot_timer_trigger);
    m_timer->start(kTickMs);
}

void CountdownButton::stop()
{
    endCount();
}

void CountdownButton::slot_timer_trigger()
{
    // Zero is still shown: after setup(2) the text goes 2, 1, 0, and the third tick ends the
    // count.
    --m_secondsLeft;
    if (m_secondsLeft < 0)
        endCount();
    else
        showSeconds();
}

void CountdownButton::endCount()
{
    if (m_timer) {
        m_timer->stop();
        // This can run inside the timer's own timeout signal, so the deletion waits for the event
        // loop.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    setEnabled(true);
    setText(m_normalText);
}

void CountdownButton::showSeconds()
{
    setText(m_format.arg(m_secondsLeft));
}
