#include "TerminationWatch.h"

#include "os/termination_signals.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <unistd.h>

TerminationWatch::TerminationWatch(QObject *parent)
    : QObject(parent)
{
    const int fd = os::terminationSignalFd();
    if (fd < 0) {
        qWarning() << "TerminationWatch::TerminationWatch:no signal pipe";
        return;
    }
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this,
            &TerminationWatch::slot_signal_received);
}

void TerminationWatch::slot_signal_received()
{
    char bytes[16];
    while (::read(static_cast<int>(m_notifier->socket()), bytes, sizeof bytes) > 0) {
    }
    qDebug() << "TerminationWatch::slot_signal_received:ending";
    m_wasRequested = true;
    QCoreApplication::exit(0);
}
