/*
 * Passes the library's callbacks on as signals of this object and guards the transfer with a
 * one-shot timer started in the constructor. Completion, errors and the time-out meet in finish(),
 * which decides whether emitComplete() of the subclass runs. The subclass handles progress and
 * errors and stops the timer itself.
 */
#include "core/TransferZt.h"

#include <QDebug>
#include <QTimer>

TransferZt::TransferZt(QObject *parent, int timeoutMs, const char *className)
    : QObject(parent), m_className(className), m_timer(new QTimer)
{
    // Automatic connections: the signals come from the library's thread, so the slots
    // run queued on the GUI thread.
    connect(this, &TransferZt::signal_progress, this, &TransferZt::slot_progress);
    connect(this, &TransferZt::signal_trans_error, this, &TransferZt::slot_trans_error);
    connect(this, &TransferZt::signal_complete, this, &TransferZt::slot_complete);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TransferZt::slot_TimerOvertimeout);
    m_timer->start(timeoutMs);
}

TransferZt::~TransferZt()
{
    m_timer->stop();
    delete m_timer;
}

void TransferZt::finish(bool isSuccess)
{
    if (m_hasFinished) {
        // Only a success after a reported time-out gets past here, and only when the subclass
        // asked for it. Clearing m_hasTimedOut below makes a second late success return.
        if (!isSuccess || !m_hasTimedOut || !m_reportsLateSuccess)
            return;
        m_hasTimedOut = false;
        emitComplete(true);
        return;
    }
    m_hasFinished = true;
    emitComplete(isSuccess);
}

void TransferZt::stopTimer()
{
    m_timer->stop();
}

void TransferZt::slot_complete()
{
    stopTimer();
    finish(true);
}

void TransferZt::slot_TimerOvertimeout()
{
    qWarning().noquote() << QStringLiteral("%1::slot_TimerOvertimeout").arg(m_className);
    // Must be set before finish(), which sets m_hasFinished; afterwards this would always be false
    // and no late success could be reported.
    m_hasTimedOut = !m_hasFinished;
    finish(false);
}

void TransferZt::progress(unsigned int current, unsigned int total)
{
    emit signal_progress(current, total);
}

void TransferZt::trans_error(int code)
{
    emit signal_trans_error(code);
}

void TransferZt::complete()
{
    emit signal_complete();
}
