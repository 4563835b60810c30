#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QSocketNotifier;

// Ends the event loops in order when the process is asked to stop (SIGTERM, SIGINT,
// SIGHUP: the session ends, a terminal stops the program): every running loop, an open
// message box's included, returns with 0, so main() returns 0 instead of dying mid-way.
//
// A window that must take leave of others first (a classroom stops the class it runs and
// tells the room) holds the end back while it lives: the request reaches it as
// signal_ending_requested, and the loops end once the last holder is gone, or after
// kHoldLimitMs at the latest. A second request ends them at once.
class TerminationWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHoldLimitMs = 8000;

    explicit TerminationWatch(QObject *parent = nullptr);
    ~TerminationWatch() override;

    // The watch of the running program; null when none was made (tests, tools).
    static TerminationWatch *instance();

    bool wasRequested() const { return m_wasRequested; }
    // `holder` holds the end back until it is destroyed.
    void holdEnd(QObject *holder);

signals:
    // The process is asked to stop: holders take their leave now.
    void signal_ending_requested();

private:
    void slot_signal_received();
    void endWhenNoHolderIsLeft();
    void end();

    QSocketNotifier *m_notifier = nullptr;
    bool m_wasRequested = false;
    QList<QPointer<QObject>> m_holders;
    QTimer m_holdLimit;
};
