#pragma once

#include <QPushButton>

class QTimer;

// The SMS-code button: once started it stays disabled and counts the seconds down in
// its text, then shows its normal text again. Every start needs a setup first, as the
// seconds are used up by the count.
class CountdownButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CountdownButton(QWidget *parent = nullptr);

    // Keeps the present text as the normal text (while a count runs, the normal text
    // stays what it was); an empty format means "%1秒倒计时".
    void setup(int seconds, const QString &format);
    // Restarts a running count rather than running two timers.
    void start();
    void stop();
    bool isCounting() const { return m_timer != nullptr; }

public slots:
    void slot_timer_trigger();

private:
    void endCount();
    void showSeconds();

    int m_secondsLeft = 0;
    QTimer *m_timer = nullptr;   // exists only while counting
    QString m_normalText;
    QString m_format;
};
