#include "TestMain.h"
#include "XvfbScreen.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Generous: a loaded two-core machine starts both programs in seconds, and each wait ends
// at its event, not at its limit.
constexpr int kStartLimitMs = 60000;

QString binary(const QString &name)
{
    return qEnvironmentVariable("KUVO_BIN_DIR") + QLatin1Char('/') + name;
}

} // namespace

// The README's first command as a newcomer meets it: the simulator and the client, both
// the programs themselves, the client on an X server of its own; the teacher types a
// name and a password as a person does, and the home window opens.
class tst_FirstRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void loginReachesHomeWindow();

private:
    bool startSimulator();
    bool startClient();
    // Runs xdotool on the private screen; its standard output, trimmed.
    QString xdotool(const QStringList &arguments);
    // The id of the client's visible window of that title, once it shows; empty if none.
    QString waitForWindow(const QString &title);
    void endProcess(QProcess &process);

    XvfbScreen m_screen;
    QTemporaryDir m_run;
    QProcess m_simulator;
    QProcess m_client;
    QByteArray m_simulatorOutput;
    QByteArray m_clientOutput;
};

void tst_FirstRun::initTestCase()
{
    if (!XvfbScreen::isInstalled() || QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("Xvfb and xdotool are needed (scripts/setup.sh installs them)");
    QVERIFY(m_run.isValid());
    QVERIFY(m_screen.start(QSize(1280, 800)));
    connect(&m_simulator, &QProcess::readyRead, this, [this] { m_simulatorOutput += m_simulator.readAll(); });
    connect(&m_client, &QProcess::readyRead, this, [this] { m_clientOutput += m_client.readAll(); });
}

void tst_FirstRun::cleanup()
{
    if (QTest::currentTestFailed()) {
        qWarning().noquote() << "simulator:\n" << QString::fromUtf8(m_simulatorOutput);
        qWarning().noquote() << "client:\n" << QString::fromUtf8(m_clientOutput);
    }
    endProcess(m_client);
    endProcess(m_simulator);
}

// As scripts/run.sh starts it: the client's config.ini pointed at the simulator, which
// says so once it listens.
bool tst_FirstRun::startSimulator()
{
    const QString dataFolder = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza";
    if (!QDir().mkpath(dataFolder))
        return false;
    m_simulator.setProcessChannelMode(QProcess::MergedChannels);
    m_simulator.start(binary("platform-sim"), {"--client-config", dataFolder + "/config.ini", "--file-store",
                                               m_run.filePath("store")});
    return QTest::qWaitFor(
        [this] {
            return m_simulatorOutput.contains("platform-sim: listening on")
                || m_simulator.state() == QProcess::NotRunning;
        },
        kStartLimitMs)
        && m_simulator.state() == QProcess::Running;
}

// In the program folder, as an installed client runs; its windows on the private screen.
bool tst_FirstRun::startClient()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromLatin1(m_screen.display()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("VZ8_TEST_CAMERA", "1");
    m_client.setProcessEnvironment(environment);
    m_client.setWorkingDirectory(qEnvironmentVariable("KUVO_BIN_DIR"));
    m_client.setProcessChannelMode(QProcess::MergedChannels);
    m_client.start(binary("KuvoRuVuvuza"), QStringList());
    return m_client.waitForStarted(kStartLimitMs);
}

QString tst_FirstRun::xdotool(const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromLatin1(m_screen.display()));
    tool.setProcessEnvironment(environment);
    tool.start(QStandardPaths::findExecutable("xdotool"), arguments);
    if (!tool.waitForFinished(kStartLimitMs))
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Titles are compared here, not by xdotool's pattern: its arguments pass through the
// test's locale, which may not carry Chinese, while the names it prints are UTF-8.
QString tst_FirstRun::waitForWindow(const QString &title)
{
    QString found;
    QTest::qWaitFor(
        [&] {
            const QString windows =
                xdotool({"search", "--onlyvisible", "--pid", QString::number(m_client.processId())});
            for (const QString &window : windows.split('\n', Qt::SkipEmptyParts)) {
                if (xdotool({"getwindowname", window}) == title)
                    found = window;
            }
            return !found.isEmpty() || m_client.state() == QProcess::NotRunning;
        },
        kStartLimitMs);
    return found;
}

void tst_FirstRun::endProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished();
}

void tst_FirstRun::loginReachesHomeWindow()
{
    QVERIFY(startSimulator());
    QVERIFY(startClient());
    const QString login = waitForWindow("登录");
    QVERIFY2(!login.isEmpty(), "no login window");

    // The login form has a fixed geometry: the user name's field, the password's field and
    // the login button lie at these points of the window. Keys go where the click put the
    // focus, as for a person.
    xdotool({"mousemove", "--window", login, "201", "235", "click", "1", "type", "--delay", "20", "13800000001"});
    xdotool({"mousemove", "--window", login, "201", "285", "click", "1", "type", "--delay", "20", "teacher123"});
    xdotool({"mousemove", "--window", login, "180", "386", "click", "1"});

    QVERIFY2(!waitForWindow("主页").isEmpty(), "no home window after the login");

    // The session ends the client in order, as a desktop's log-out does.
    m_client.terminate();
    QVERIFY(m_client.waitForFinished(kStartLimitMs));
    QCOMPARE(m_client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_client.exitCode(), 0);
}

KUVO_TEST_GUILESS_MAIN(tst_FirstRun)
#include "tst_FirstRun.moc"
