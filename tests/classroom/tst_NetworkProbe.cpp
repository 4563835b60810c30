#include "classroom/NetworkProbe.h"

#include "TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

// The probe with a stand-in ping program: a script that notes its arguments and its
// thread's end, answers as told and may hang.
class tst_NetworkProbe : public QObject
{
    Q_OBJECT
private slots:
    void runsWithAnArgumentListOffTheGuiThread();
    void onlyAddressesAndPlainNamesArePinged_data();
    void onlyAddressesAndPlainNamesArePinged();
    void aHangingPingIsKilledAfterASecond();
    void oneProbeAtATime();
    void realPingOfThisMachine();

private:
    // A stand-in ping: writes its arguments to "args", sleeps `sleepSeconds`, prints
    // `output`, then writes "done".
    QString standIn(const QByteArray &output, int sleepSeconds);
    QByteArray noted(const QString &name) const;

    QTemporaryDir m_dir;
};

QString tst_NetworkProbe::standIn(const QByteArray &output, int sleepSeconds)
{
    const QString path = m_dir.filePath("ping");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    QFile::remove(m_dir.filePath("args"));
    QFile::remove(m_dir.filePath("done"));
    const QByteArray dir = m_dir.path().toUtf8();
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir + "/args'\n");
    if (sleepSeconds > 0)
        script.write("sleep " + QByteArray::number(sleepSeconds) + "\n");
    script.write("printf '%s\\n' '" + output + "'\necho done > '" + dir + "/done'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray tst_NetworkProbe::noted(const QString &name) const
{
    QFile file(m_dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A host name that looks like an option or carries shell words must reach the program
// as one argument, unchanged, or not at all.
void tst_NetworkProbe::runsWithAnArgumentListOffTheGuiThread()
{
    NetworkProbe probe(standIn("64 bytes from 10.0.0.5: icmp_seq=1 ttl=64 time=80 ms", 0));
    QSignalSpy quality(&probe, &NetworkProbe::signal_quality);
    QVERIFY(probe.probe("mcu-1.example.com"));
    QVERIFY(quality.wait(3000));
    QCOMPARE(quality.first().first().toString(), QStringLiteral("中"));
    QCOMPARE(noted("args"), QByteArray("-c\n1\n-W\n1\nmcu-1.example.com\n"));
}

void tst_NetworkProbe::onlyAddressesAndPlainNamesArePinged_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("isPinged");
    QTest::newRow("IPv4 address") << "10.0.0.5" << true;
    QTest::newRow("IPv6 address") << "::1" << true;
    QTest::newRow("plain name") << "mcu.example.com" << true;
    QTest::newRow("inner hyphens") << "a-b.c-d" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("an option") << "-f" << false;
    QTest::newRow("leading hyphen of a label") << "mcu.-x.com" << false;
    QTest::newRow("trailing hyphen") << "mcu-" << false;
    QTest::newRow("shell words") << "10.0.0.5;rm -rf x" << false;
    QTest::newRow("space") << "10.0.0.5 -c 100" << false;
    QTest::newRow("empty label") << "mcu..com" << false;
    QTest::newRow("scoped address") << "fe80::1%eth0" << false;
}

void tst_NetworkProbe::onlyAddressesAndPlainNamesArePinged()
{
    QFETCH(QString, host);
    QFETCH(bool, isPinged);
    NetworkProbe probe(standIn("time=10 ms", 0));
    QSignalSpy quality(&probe, &NetworkProbe::signal_quality);
    QCOMPARE(probe.probe(host), isPinged);
    QVERIFY(quality.wait(3000));
    QCOMPARE(quality.first().first().toString(), isPinged ? QStringLiteral("优") : QStringLiteral("差"));
    QCOMPARE(noted("args").isEmpty(), !isPinged);
}

void tst_NetworkProbe::aHangingPingIsKilledAfterASecond()
{
    NetworkProbe probe(standIn("time=10 ms", 5));
    QSignalSpy quality(&probe, &NetworkProbe::signal_quality);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(probe.probe("10.0.0.5"));
    QVERIFY(clock.elapsed() < 200); // the GUI thread does not wait for the ping
    QVERIFY(quality.wait(4000));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(quality.first().first().toString(), QStringLiteral("差"));
    QTest::qWait(300);
    QVERIFY(noted("done").isEmpty()); // killed, not left to finish
}

void tst_NetworkProbe::oneProbeAtATime()
{
    auto probe = std::make_unique<NetworkProbe>(standIn("time=10 ms", 1));
    QSignalSpy quality(probe.get(), &NetworkProbe::signal_quality);
    QVERIFY(probe->probe("10.0.0.5"));
    QVERIFY(!probe->probe("10.0.0.5"));
    QVERIFY(quality.wait(3000));
    QVERIFY(!quality.wait(1500)); // the skipped tick made no second ping
    QCOMPARE(quality.count(), 1);
    QVERIFY(probe->probe("10.0.0.5")); // free again
    probe.reset(); // waits for the running ping, and no report reaches a dead probe
}

// The loopback answers within a millisecond wherever this machine may send echoes.
void tst_NetworkProbe::realPingOfThisMachine()
{
    QProcess check;
    check.start("ping", NetworkProbe::arguments("127.0.0.1"));
    if (!check.waitForFinished(3000) || check.exitStatus() != QProcess::NormalExit || check.exitCode() != 0)
        QSKIP("this machine cannot ping its loopback (no ping program, or no right to send echoes)");
    NetworkProbe probe;
    QSignalSpy quality(&probe, &NetworkProbe::signal_quality);
    QVERIFY(probe.probe("127.0.0.1"));
    QVERIFY(quality.wait(3000));
    QCOMPARE(quality.first().first().toString(), QStringLiteral("优"));
}

KUVO_TEST_GUILESS_MAIN(tst_NetworkProbe)
#include "tst_NetworkProbe.moc"
