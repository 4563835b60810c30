#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The simulator program started as scripts/run.sh starts it: from the program folder
// with the seed beside it, pointed at a client config and a file store of its own
// (without `hasOwnStore`, at the store the simulator makes itself). Ended, by its own
// process, when it goes out of scope.
class SimulatorProgram
{
public:
    explicit SimulatorProgram(const QStringList &moreArguments = QStringList(), bool hasOwnStore = true);
    ~SimulatorProgram();
    SimulatorProgram(const SimulatorProgram &) = delete;
    SimulatorProgram &operator=(const SimulatorProgram &) = delete;

    // Waits until it says it listens; false when it ended first or kept silent.
    bool waitUntilListening(int timeoutMs = 60000);
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // "127.0.0.1:<port>" of its platform, once it listens.
    QString hostAndPort() const { return m_hostAndPort; }
    // The client config it was given, with what it wrote into it.
    QString configPath() const { return m_folder.filePath(QStringLiteral("config.ini")); }
    // All it printed so far.
    QString output() const { return QString::fromUtf8(m_output); }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QByteArray m_output;
    QString m_hostAndPort;
};
