/*
 * Derives the computer's identifier by choosing a command, running it, cleaning its output and
 * hashing the result. The steps are separate functions so that DeviceIdProbe can reuse the
 * cleaning and hashing around its own process.
 */
#include "DeviceId.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

namespace DeviceId {

Command serialCommand()
{
    // Both files hold the same id where both exist; minimal systems keep only one.
    const QString systemId = QStringLiteral("/etc/machine-id");
    const QString busId = QStringLiteral("/var/lib/dbus/machine-id");
    // The second path is chosen just when it alone exists; with neither file present the first is
    // used, and cat then prints nothing to standard output.
    const QString source = QFile::exists(systemId) || !QFile::exists(busId) ? systemId : busId;
    return Command{QStringLiteral("cat"), {source}};
}

QString CleanCommandOutput(const QByteArray &output, const Command &command)
{
    QString text = QString::fromLocal8Bit(output);
    const QString lastWord = command.arguments.isEmpty() ? command.program
                                                         : command.arguments.constLast();
    if (!lastWord.isEmpty())
        text.remove(lastWord, Qt::CaseInsensitive);
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text.simplified();
}

QString RunCommandOutput(const Command &command)
{
    QProcess process;
    process.start(command.program, command.arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted())
        return QString();
    // The result is not checked: after a timeout, whatever has been printed so far is used.
    process.waitForFinished(kCommandTimeoutMs);
    return CleanCommandOutput(process.readAllStandardOutput(), command);
}

QString HashSerial(const QString &serial)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(serial.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString GetDeviceId()
{
    return HashSerial(RunCommandOutput(serialCommand()));
}

} // namespace DeviceId
