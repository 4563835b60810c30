#include "TestMain.h"

#include <QProcess>

#include <csignal>

// Runs the real program twice under one private home folder.
class tst_SecondInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondStartShowsNoticeAndEndsWithZero();

private:
    static void start(QProcess &process);
};

void tst_SecondInstance::start(QProcess &process)
{
    process.setProgram(qEnvironmentVariable("KUVO_BIN_DIR") + "/KuvoRuVuvuza");
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
}

void tst_SecondInstance::secondStartShowsNoticeAndEndsWithZero()
{
    const QString data = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    QProcess first;
    start(first);
    QVERIFY(first.waitForStarted());
    // config.ini is written only after the first one holds the single-instance lock.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(data + "config.ini"), 20000);
    const QDateTime configTime = QFileInfo(data + "config.ini").lastModified();

    QProcess second;
    start(second);
    QVERIFY(second.waitForStarted());
    QByteArray errors;
    QTRY_VERIFY_WITH_TIMEOUT((errors += second.readAllStandardError()).contains("another instance"),
                             20000);
    QCOMPARE(second.state(), QProcess::Running);   // waits for the notice to be closed

    // Ending the session closes the notice like its close button; the exit code is 0.
    ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(QFileInfo(data + "config.ini").lastModified(), configTime);
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitCode(), 0);
}

KUVO_TEST_GUILESS_MAIN(tst_SecondInstance)
#include "tst_SecondInstance.moc"
