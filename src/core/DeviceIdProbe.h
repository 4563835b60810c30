#pragma once

#include "DeviceId.h"

#include <QObject>
#include <QProcess>

// Computes the device identifier without blocking the GUI thread: runs the serial
// command as a child process and reports the hash when it has finished, failed to
// start or run out of its 30000 ms. Reports once; the owner may delete it afterwards.
class DeviceIdProbe : public QObject
{
    Q_OBJECT
public:
    explicit DeviceIdProbe(QObject *parent = nullptr);
    ~DeviceIdProbe() override;

    // Starts the command given, or the machine's serial command by default.
    void start(const DeviceId::Command &command = DeviceId::serialCommand());

signals:
    void signal_device_id(QString deviceId);

private:
    void finish();

    DeviceId::Command m_command;
    QProcess m_process;
    bool m_isReported = false;
};
