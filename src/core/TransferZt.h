#pragma once

#include "vz8trans.h"

#include <QObject>

class QTimer;

// What an upload and a download share: the library's callbacks (on its thread) turned
// into signals handled queued on the GUI thread, the time-out until the first report,
// and the end reported once. The one exception is a subclass that asks for it
// (reportLateSuccess): its transfer goes on after the time-out reported failure, and a
// success that still comes is reported as well, once.
class TransferZt : public QObject, public trans_observer
{
    Q_OBJECT
public:
    ~TransferZt() override;

signals:
    void signal_progress(uint curr, uint total);
    void signal_trans_error(int err = 0);
    void signal_complete();

protected:
    // `className` names the object in log lines.
    TransferZt(QObject *parent, int timeoutMs, const char *className);

    // Emits the completion signal of the subclass, the first time only: a second end
    // report of the library (progress after an error, say) changes nothing.
    void finish(bool isSuccess);
    void stopTimer();
    void reportLateSuccess() { m_reportsLateSuccess = true; }
    const char *className() const { return m_className; }

protected slots:
    virtual void slot_progress(uint curr, uint total) = 0;
    virtual void slot_trans_error(int err = 0) = 0;
    void slot_complete();
    void slot_TimerOvertimeout();

private:
    virtual void emitComplete(bool isSuccess) = 0;

    void progress(unsigned int current, unsigned int total) override;
    void trans_error(int code) override;
    void complete() override;

    const char *m_className;
    QTimer *m_timer; // owned, no parent
    bool m_hasFinished = false;
    bool m_reportsLateSuccess = false;
    bool m_hasTimedOut = false;   // the failure reported was the time-out
};
