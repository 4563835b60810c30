/*
 * Runs the serial command in the event loop and turns its output into one signal. Normal end,
 * failed start and timeout all lead to finish(), where the first to arrive reports.
 */
#include "DeviceIdProbe.h"

#include <QTimer>

DeviceIdProbe::DeviceIdProbe(QObject *parent)
    : QObject(parent)
{
    connect(&m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &DeviceIdProbe::finish);
    // A process that never started emits no finished signal, so this case needs its own path.
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish();
    });
}

DeviceIdProbe::~DeviceIdProbe()
{
    // A command still running is not waited for: the window is going away.
    m_process.disconnect(this);
    // With the signals cut above, killing the process cannot lead to finish() any more.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
}

void DeviceIdProbe::start(const DeviceId::Command &command)
{
    m_command = command;
    QTimer::singleShot(DeviceId::kCommandTimeoutMs, this, &DeviceIdProbe::finish);
    m_process.start(command.program, command.arguments, QIODevice::ReadWrite);
}

void DeviceIdProbe::finish()
{
    // The timer is not cancelled and still fires after a normal end.
    if (m_isReported)
        return;
    m_isReported = true;
    const QString serial = DeviceId::CleanCommandOutput(m_process.readAllStandardOutput(), m_command);
    emit signal_device_id(DeviceId::HashSerial(serial));
}
