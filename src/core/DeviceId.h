#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The identifier of this computer: the MD5 of a stable per-machine serial as 32
// lower-case hexadecimal digits. The classroom sends it with its billing.
namespace DeviceId {

// The longest a serial command may run before its output so far is used.
constexpr int kCommandTimeoutMs = 30000;

// The command whose output is the machine's serial, as a program and its arguments
// (never a shell line): the machine id the system keeps for its whole life.
struct Command
{
    QString program;
    QStringList arguments;
};
Command serialCommand();

// What a command printed, cleaned: every occurrence of the command's last word removed
// (ignoring case; a column heading), CR and LF removed, whitespace simplified.
QString CleanCommandOutput(const QByteArray &output, const Command &command);

// Runs the command, waits at most 30000 ms and returns its cleaned output; empty when
// it cannot be started. Blocks the calling thread: the login window uses DeviceIdProbe.
QString RunCommandOutput(const Command &command);

// The MD5 of the text's UTF-8 bytes, lower-case hexadecimal; the empty text hashes too.
QString HashSerial(const QString &serial);

// HashSerial(RunCommandOutput(serialCommand())).
QString GetDeviceId();

} // namespace DeviceId
