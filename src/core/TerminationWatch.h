#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loops in order when the process is asked to stop (SIGTERM, SIGINT,
// SIGHUP: the session ends, a terminal stops the program): every running loop, an open
// message box's included, returns with 0, so main() returns 0 instead of dying mid-way.
class TerminationWatch : public QObject
{
    Q_OBJECT
public:
    explicit TerminationWatch(QObject *parent = nullptr);

    bool wasRequested() const { return m_wasRequested; }

private:
    void slot_signal_received();

    QSocketNotifier *m_notifier = nullptr;
    bool m_wasRequested = false;
};
