/*
 * Runs a test program as a child process, writes command lines to its standard input and gathers
 * the lines it prints. Output reaches the line list through a signal handler, so the list grows
 * only while the event loop or a wait on the process runs. report() keeps that loop turning until
 * its answer is in the list.
 */
#include "MemberProgram.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

MemberProgram::MemberProgram(const QString &program, const QStringList &arguments)
{
    const QString folder = qEnvironmentVariable("KUVO_BIN_DIR");
    m_process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", m_home.path());
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
        // Takes whole lines only; a partial line stays in the process's buffer until its newline
        // arrives.
        while (m_process.canReadLine())
            m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
    });
    const QString name = program + ' ' + arguments.value(0);
    QObject::connect(&m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                     [name](int code, QProcess::ExitStatus status) {
                         qWarning("%s ended: code %d%s", qPrintable(name), code,
                                  status == QProcess::CrashExit ? ", crashed" : "");
                     });
    m_process.start(folder + "/tests/" + program, arguments);
}

MemberProgram::~MemberProgram()
{
    if (m_process.state() != QProcess::NotRunning) {
        // The wait, up to 5 s, lets the killed program end before its home folder is removed with
        // the members.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void MemberProgram::send(const QByteArray &command)
{
    m_process.write(command + "\n");
}

QStringList MemberProgram::notices() const
{
    return m_lines.filter(QRegularExpression("^notice "));
}

QJsonObject MemberProgram::report(int timeoutMs)
{
    const QString prefix = QStringLiteral("report ");
    // The search starts here, so an answer already in the list is not taken for this one.
    const int before = m_lines.size();
    send("report");
    int answer = -1;
    QTest::qWaitFor([&] {
        for (int i = before; i < m_lines.size() && answer < 0; ++i) {
            if (m_lines.at(i).startsWith(prefix))
                answer = i;
        }
        return answer >= 0;
    }, timeoutMs);
    if (answer < 0)
        return {};
    return QJsonDocument::fromJson(m_lines.at(answer).mid(prefix.size()).toUtf8()).object();
}
