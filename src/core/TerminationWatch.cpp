/*
 * Turns termination signals, read from a descriptor through a socket notifier, into an orderly
 * exit of the event loops. The first request either ends them directly or, when holders exist,
 * starts a time limit and asks the holders to finish. The last holder's destruction, the limit or
 * a second request then leads to end().
 */
#include "TerminationWatch.h"

#include "os/termination_signals.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <unistd.h>

namespace {

TerminationWatch *g_watch = nullptr;

} // namespace

TerminationWatch::TerminationWatch(QObject *parent)
    : QObject(parent)
{
    g_watch = this;
    m_holdLimit.setSingleShot(true);
    m_holdLimit.setInterval(kHoldLimitMs);
    connect(&m_holdLimit, &QTimer::timeout, this, &TerminationWatch::end);
    const int fd = os::terminationSignalFd();
    if (fd < 0) {
        qWarning() << "TerminationWatch::TerminationWatch:no signal pipe";
        return;
    }
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this,
            &TerminationWatch::slot_signal_received);
}

TerminationWatch::~TerminationWatch()
{
    // A watch made later may have taken over the pointer, which must then stay.
    if (g_watch == this)
        g_watch = nullptr;
}

TerminationWatch *TerminationWatch::instance()
{
    return g_watch;
}

void TerminationWatch::holdEnd(QObject *holder)
{
    m_holders.append(holder);
    // Queued: the holder is half destroyed when it tells, and whoever deletes it may
    // still have work to do in the loop that ends.
    connect(holder, &QObject::destroyed, this, &TerminationWatch::endWhenNoHolderIsLeft, Qt::QueuedConnection);
}

void TerminationWatch::slot_signal_received()
{
    char bytes[16];
    // Bytes left unread would make the notifier fire again and pass for a second request. Several
    // signals waiting here count as one.
    while (::read(static_cast<int>(m_notifier->socket()), bytes, sizeof bytes) > 0) {
    }
    if (m_wasRequested) {
        end();
        return;
    }
    qDebug() << "TerminationWatch::slot_signal_received:ending";
    m_wasRequested = true;
    // A holder may be gone while its queued notice still waits; its pointer is null by then.
    m_holders.removeAll(nullptr);
    if (m_holders.isEmpty()) {
        end();
        return;
    }
    // Started before the signal, so the limit already runs if a receiver opens an event loop of
    // its own.
    m_holdLimit.start();
    emit signal_ending_requested();
}

void TerminationWatch::endWhenNoHolderIsLeft()
{
    m_holders.removeAll(nullptr);
    // Holders that go before any request end nothing.
    if (m_wasRequested && m_holders.isEmpty())
        end();
}

void TerminationWatch::end()
{
    m_holdLimit.stop();
    qDebug() << "TerminationWatch::end";
    QCoreApplication::exit(0);
}
