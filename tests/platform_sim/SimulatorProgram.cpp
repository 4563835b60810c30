#include "SimulatorProgram.h"

#include <QTest>

namespace {

const QByteArray kListening = "platform-sim: listening on ";

} // namespace

SimulatorProgram::SimulatorProgram(const QStringList &moreArguments, bool hasOwnStore)
{
    const QString programFolder = qEnvironmentVariable("KUVO_BIN_DIR");
    m_process.setWorkingDirectory(programFolder);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyRead, [this] { m_output += m_process.readAll(); });
    QStringList arguments{QStringLiteral("--client-config"), configPath()};
    if (hasOwnStore)
        arguments << QStringLiteral("--file-store") << m_folder.filePath(QStringLiteral("files"));
    m_process.start(programFolder + QStringLiteral("/platform-sim"), arguments + moreArguments);
}

SimulatorProgram::~SimulatorProgram()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}

bool SimulatorProgram::waitUntilListening(int timeoutMs)
{
    // The whole line: the address ends with it.
    const auto hasSaidIt = [this] {
        const int at = m_output.indexOf(kListening);
        return at >= 0 && m_output.indexOf('\n', at) > 0;
    };
    if (!QTest::qWaitFor([&] { return hasSaidIt() || m_process.state() == QProcess::NotRunning; }, timeoutMs)
        || !hasSaidIt())
        return false;
    const int start = m_output.indexOf(kListening) + kListening.size();
    m_hostAndPort = QString::fromLatin1(m_output.mid(start, m_output.indexOf('\n', start) - start).trimmed());
    return isRunning();
}
