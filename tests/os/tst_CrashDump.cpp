/*
 * Starts a helper program that crashes on purpose and checks what its crash handler leaves behind.
 * The helper must be a process of its own, since the fatal signal would otherwise end the test run
 * too. Each test hands it a folder, waits for it to end, and then looks at two results: the wait
 * status, which must name the signal, and the folder, where a dump must or must not be found. The
 * debugger test forks and traces the helper itself instead of going through runChild().
 */
#include "os/crash_dump.h"

#include "TestMain.h"

#include <csignal>
#include <spawn.h>
#include <sys/ptrace.h>
#include <unistd.h>
#include <sys/wait.h>

class tst_CrashDump : public QObject
{
    Q_OBJECT
private slots:
    void fatalSignalLeavesDumpAndEndsProcess_data();
    void fatalSignalLeavesDumpAndEndsProcess();
    void noDumpWithoutFolder();
    void noDumpUnderDebugger();

private:
    // Runs the crashing helper and returns its raw wait status.
    static int runChild(const QString &folder, const QString &how);
};

int tst_CrashDump::runChild(const QString &folder, const QString &how)
{
    const QByteArray program = qgetenv("KUVO_BIN_DIR") + "/tests/crash_child";
    const QByteArray folderBytes = folder.toLocal8Bit();
    const QByteArray howBytes = how.toLocal8Bit();
    // The array points into the three byte arrays above, so they have to live until posix_spawn()
    // returns. An empty folder still fills its place, which keeps the helper's argument count at
    // three.
    char *argv[] = {const_cast<char *>(program.constData()),
                    const_cast<char *>(folderBytes.constData()),
                    const_cast<char *>(howBytes.constData()), nullptr};
    pid_t pid = 0;
    // posix_spawn() returns an error number instead of setting errno. The -1 given back then does
    // not read as "ended by a signal", so the callers fail at their first check.
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

void tst_CrashDump::fatalSignalLeavesDumpAndEndsProcess_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("signalNumber");
    // The helper knows "segv" and "abort" by word; the other rows send the signal's number as
    // text, which it raises directly.
    QTest::newRow("null pointer read") << "segv" << SIGSEGV;
    QTest::newRow("abort") << "abort" << SIGABRT;
    QTest::newRow("bus error") << QString::number(SIGBUS) << SIGBUS;
    QTest::newRow("arithmetic") << QString::number(SIGFPE) << SIGFPE;
    QTest::newRow("illegal instruction") << QString::number(SIGILL) << SIGILL;
}

void tst_CrashDump::fatalSignalLeavesDumpAndEndsProcess()
{
    QFETCH(QString, how);
    QFETCH(int, signalNumber);
    // The last level of the folder does not exist yet: the handler must make it.
    QTemporaryDir parent;
    // The closing slash is needed: the dump's name is appended to this string as it stands.
    const QString folder = parent.path() + "/KuvoRuVuvuza/";

    const int status = runChild(folder, how);
    QVERIFY2(WIFSIGNALED(status), "the process must still end by its signal");
    QCOMPARE(WTERMSIG(status), signalNumber);

    const QStringList dumps = QDir(folder).entryList({"*.dmp"}, QDir::Files);
    QCOMPARE(dumps.size(), 1);
    QVERIFY2(QRegularExpression("^\\d+\\.dmp$").match(dumps.first()).hasMatch(),
             qPrintable(dumps.first()));
    QFile dump(folder + dumps.first());
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QByteArray text = dump.readAll();
    // The line break belongs to the check: without it an expected "signal 1" would also accept
    // "signal 11".
    QVERIFY(text.startsWith("signal " + QByteArray::number(signalNumber) + "\n"));
    QVERIFY(text.contains("fault address 0x"));
    QVERIFY2(text.contains("crash_child"), "the backtrace names the crashing program");
    QVERIFY2(text.contains("\nmaps:\n") && text.contains("[stack]"), "memory map copied");
}

void tst_CrashDump::noDumpWithoutFolder()
{
    // An empty folder means the data folder could not be found: nothing is written
    // anywhere (not even in the working folder) and the process still ends.
    QTemporaryDir work;
    // The helper inherits the working folder, so a dump written to a relative path would land in
    // `work`. KUVO_BIN_DIR must be absolute for the helper to be found from there.
    const QString before = QDir::currentPath();
    QDir::setCurrent(work.path());
    const int status = runChild(QString(), "segv");
    QDir::setCurrent(before);
    // The helper exits with 3 when the handler cannot be installed, so an end by signal also shows
    // that installing with an empty folder succeeds.
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGSEGV);
    QVERIFY(QDir(work.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

void tst_CrashDump::noDumpUnderDebugger()
{
    // This test plays the debugger: it traces the child and passes each signal on.
    QTemporaryDir parent;
    const QString folder = parent.path() + "/KuvoRuVuvuza/";
    const QByteArray program = qgetenv("KUVO_BIN_DIR") + "/tests/crash_child";
    const QByteArray folderBytes = folder.toLocal8Bit();
    const pid_t pid = fork();
    if (pid == 0) {
        // Exit code 90 means tracing was refused and skips the test; 91 means the helper did not
        // start and fails it. _exit() keeps the forked copy from running the test program's own
        // exit handlers.
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(90);
        execl(program.constData(), program.constData(), folderBytes.constData(), "segv",
              static_cast<char *>(nullptr));
        _exit(91);
    }
    QVERIFY(pid > 0);
    int status = 0;
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
        // A traced process stops with SIGTRAP once its exec succeeds. That stop belongs to tracing
        // and is swallowed with 0; any other signal, such as the SIGSEGV, is delivered so that it
        // can end the helper.
        const int passOn = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void *>(static_cast<long>(passOn)));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 90)
        QSKIP("tracing is not allowed here");
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGSEGV);
    QVERIFY(QDir(folder).entryList({"*.dmp"}, QDir::Files).isEmpty());
}

KUVO_TEST_GUILESS_MAIN(tst_CrashDump)
#include "tst_CrashDump.moc"
